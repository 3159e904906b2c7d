// 文件系统库：每个操作都走到它的服务（两种给参数的方式、第二个名字），以及各个致命中止——
// 在子进程里跑，逐字节核对状态与两路输出。行为细节在 tests/运行时支持库/原生/文件_测试.cpp。
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/测试支持/临时目录.hpp"
#include "tests/测试支持/运行子程序.hpp"
#include "标准库/操作系统/文件系统.hpp"

namespace {

namespace fs = std::filesystem;
namespace 文件系统 = 标准库::操作系统::文件系统;

std::string 串(const 字符串& s) { return std::string(s.视图()); }
字符串 文(const std::string& s) { return 字符串::复制(s); }

class 文件系统库 : public ::testing::Test {
 protected:
  void SetUp() override { 原目录 = fs::current_path().string(); }
  // One test changes into a folder inside the temporary directory. TearDown runs before the
  // fixture's members are destroyed, so the process has already left that folder when 临时 goes.
  void TearDown() override { ASSERT_EQ(chdir(原目录.c_str()), 0); }
  std::string 在(const std::string& 相对) const { return 夹 + "/" + 相对; }

  // Must stay declared before 夹, whose initialiser reads its path; members are initialised in
  // declaration order.
  测试支持::临时目录 临时{"hc文件系统"};
  std::string 夹{临时.路径()};
  std::string 原目录;
};

TEST_F(文件系统库, 各操作走到各自的服务) {
  const 字符串 f = 文(在("甲/乙.txt"));
  文件系统::写文件(f)("一次给一个");
  EXPECT_EQ(串(文件系统::读文件(f)), "一次给一个");
  // The text pair gives back just the byte before the zero, while the byte-string pair below
  // returns the full three bytes.
  文件系统::写文件(f, 字符串::复制("a\0b", 3));
  EXPECT_EQ(串(文件系统::读(f)), "a");
  文件系统::写文件字节串(f)(字符串::复制("a\0b", 3));
  EXPECT_EQ(串(文件系统::读文件字节串(f)), std::string("a\0b", 3));

  EXPECT_TRUE(文件系统::其文件夹乎(文(在("甲"))));
  EXPECT_TRUE(文件系统::路径是文件夹(文(在("甲"))));
  EXPECT_FALSE(文件系统::路径是文件夹(f));
  EXPECT_TRUE(文件系统::路径是普通文件(f));
  EXPECT_TRUE(文件系统::路径存在(f));
  EXPECT_FALSE(文件系统::路径可执行(f));
  chmod(f.c串(), 0755);
  EXPECT_TRUE(文件系统::路径可执行(f));

  const std::vector<字符串> 列 = 文件系统::读文件夹(文(在("甲")));
  EXPECT_EQ(列.size(), 3u);  // "."、".." 与 乙.txt
  // UTIME_OMIT leaves the access time alone. The modification time gets 1700000000 seconds and 5
  // nanoseconds, and the library is expected to report the whole seconds.
  const timespec 两时[2] = {{0, UTIME_OMIT}, {1700000000, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, f.c串(), 两时, 0), 0);
  EXPECT_EQ(文件系统::获得文件修改时间(f), 1700000000);

  const auto 切 = 文件系统::切换当前路径(文(在("甲")));
  EXPECT_EQ(切.first, 0);
  EXPECT_EQ(串(文件系统::获取当前路径()), 在("甲"));
  // The relative name resolves because the working directory is now 甲, and the file counts as a
  // program because of the chmod above; both steps must come first.
  const auto 找 = 文件系统::查找可执行程序("./乙.txt");
  EXPECT_TRUE(找.first);
  EXPECT_EQ(串(找.second), "./乙.txt");

  文件系统::删文件(f);
  EXPECT_FALSE(文件系统::路径存在(f));
}

// One run of the helper program: its arguments without the program path, and the exact stderr
// expected. A case that leaves out the last two fields runs with empty input and an empty 工作目录.
struct 中止例 {
  std::vector<std::string> 参数;
  std::string 错误输出;
  std::string 标准输入 = "";
  std::string 工作目录 = "";
};

TEST_F(文件系统库, 致命中止逐字节) {
  // The plain file blocks attempts to create folders beneath it, and the nested folder keeps 夹
  // non-empty so that deleting it has to fail.
  std::ofstream(在("文件")) << "x";
  fs::create_directories(在("夹/里"));
  // 比 1024 字节深的工作目录。
  std::string 深 = 夹;
  while (深.size() <= 1100) 深 += "/" + std::string(100, 'd');
  // The loop adds 101 bytes at a time until the path passes 1100 bytes. Each added name is 100
  // bytes long, so no single component reaches the usual 255-byte name limit.
  fs::create_directories(深);

  const std::string 没有 = 在("没有"), 文件 = 在("文件"), 夹里 = 在("夹");
  // The expected stderr has two lines where a path is involved: the cause with the path, then the
  // operation that gave up. The cases without a path expect one line.
  const std::vector<中止例> 例们 = {
      {{"读", 没有}, "无法打开文件：" + 没有 + "\n读取文件失败\n"},
      {{"读", 夹里}, "无法打开文件：" + 夹里 + "\n读取文件失败\n"},
      {{"读", "/proc/self/mem"}, "无法读取文件：/proc/self/mem\n读取文件失败\n"},  // 读到的是出错，不是文件尾
      {{"读字节", 没有}, "无法打开文件：" + 没有 + "\n读取文件字节串失败\n"},
      {{"读字节", 夹里}, "无法打开文件：" + 夹里 + "\n读取文件字节串失败\n"},
      {{"读字节", "/dev/stdin"}, "读取文件字节串时无法确定文件大小\n", "管道里的字节"},
      {{"删", 没有}, "无法删除文件：" + 没有 + "\n删除文件失败\n"},
      {{"删", 夹里}, "无法删除文件：" + 夹里 + "\n删除文件失败\n"},  // 不空的文件夹
      {{"写", 文件 + "/下/f", "x"}, "无法递归创建文件夹：" + 文件 + "/下/f\n创建文件夹失败\n"},
      {{"写字节", 文件 + "/f", "x"}, "无法递归创建文件夹：" + 文件 + "/f\n创建文件夹失败\n"},
      {{"写", 夹里, "x"}, "无法打开文件：" + 夹里 + "\n写入文件失败\n"},
      {{"写字节", 夹里, "x"}, "无法打开文件：" + 夹里 + "\n写入文件字节串失败\n"},
      {{"写", "/dev/full", "写不进去"}, "无法写入文件：/dev/full\n写入文件失败\n"},
      {{"写字节", "/dev/full", "写不进去"}, "无法写入文件：/dev/full\n写入文件字节串失败\n"},
      {{"列", 没有}, "无法打开文件夹：" + 没有 + "\n无法读取文件夹\n"},
      {{"列", 文件}, "无法打开文件夹：" + 文件 + "\n无法读取文件夹\n"},
      {{"是文件夹", 没有}, "无法读取路径状态：" + 没有 + "\n判断路径是否为文件夹失败\n"},
      {{"是普通文件", 没有}, "无法读取路径状态：" + 没有 + "\n判断路径是否为普通文件失败\n"},
      {{"时间", 没有}, "无法读取文件状态：" + 没有 + "\n获取文件修改时间失败\n"},
      {{"当前目录"}, "无法获取当前工作目录\n", "", 深},
  };
  // Every case gets its own child process, since the operation under test ends the process it runs
  // in.
  for (const 中止例& c : 例们) {
    std::vector<std::string> 参数{测试支持::试验程序("文件系统_程序")};
    参数.insert(参数.end(), c.参数.begin(), c.参数.end());
    测试支持::子程序选项 选项;
    选项.标准输入 = c.标准输入;
    选项.工作目录 = c.工作目录;
    const auto r = 测试支持::运行子程序(参数, 选项);
    EXPECT_EQ(r.退出码, 1) << c.参数[0] << " " << c.错误输出;
    EXPECT_EQ(r.标准输出, "") << c.参数[0] << " " << c.错误输出;
    EXPECT_EQ(r.错误输出, c.错误输出) << c.参数[0];
  }
  // 失败的写入没有动挡路的文件。
  EXPECT_TRUE(fs::is_regular_file(在("文件")));
  // The inner folder is still there, so the refused deletion of 夹 removed nothing on the way.
  EXPECT_TRUE(fs::is_directory(在("夹/里")));
}

TEST_F(文件系统库, 从管道读到尾) {
  // 管道报不出大小：文字读取读到写端关闭为止，零字节照收，远多于一块。
  std::string 内容;
  // 251 does not divide any power-of-two block size, so a lost, repeated or swapped block would
  // shift the pattern and show up in the comparison.
  for (int i = 0; i < 300000; ++i) 内容 += static_cast<char>(i % 251);
  测试支持::子程序选项 选项;
  选项.标准输入 = 内容;
  const auto r = 测试支持::运行子程序({测试支持::试验程序("文件系统_程序"), "读", "/dev/stdin"}, 选项);
  EXPECT_EQ(r.退出码, 0) << r.错误输出;
  EXPECT_EQ(r.标准输出, 内容);
  EXPECT_EQ(r.错误输出, "");
}

TEST_F(文件系统库, 空内容写到满设备不算失败) {
  // 没有字节要写，也就没有丢失。
  const auto r = 测试支持::运行子程序({测试支持::试验程序("文件系统_程序"), "写", "/dev/full", ""});
  // The same device with a non-empty text is expected to end with status 1 in the table above, so
  // the difference here comes from the empty content alone.
  EXPECT_EQ(r.退出码, 0) << r.错误输出;
  EXPECT_EQ(r.错误输出, "");
}

}  // namespace
