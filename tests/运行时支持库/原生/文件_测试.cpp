// 文件服务：在测试自建、用完即删的临时文件夹里，对真文件与真文件夹核对读写、列举、时间、
// 工作目录、路径问题与按 PATH 查找。致命中止在 tests/标准库/操作系统/文件系统_测试.cpp 里以子进程核对。
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/测试支持/临时目录.hpp"
#include "运行时支持库/原生/文件.hpp"

namespace {

namespace fs = std::filesystem;

std::string 串(const 字符串& s) { return std::string(s.视图()); }
字符串 文(const std::string& s) { return 字符串::复制(s); }

// A file that cannot be opened also reads as an empty string, so a test that expects empty content
// has to check separately that the file exists.
std::string 读出(const std::string& 路径) {
  std::ifstream 入(路径, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(入), {});
}

// The stream is a temporary and closes at the end of its statement, so the content is written
// before the permissions change. Setting them explicitly keeps the mode independent of the umask.
void 写出(const std::string& 路径, const std::string& 内容, fs::perms 权限 = fs::perms(0644)) {
  std::ofstream(路径, std::ios::binary) << 内容;
  fs::permissions(路径, 权限);
}

// readdir 直接给出的条目名，次序不动。
std::vector<std::string> 系统所列(const std::string& 路径) {
  std::vector<std::string> 名;
  DIR* 夹 = opendir(路径.c_str());
  // A folder that cannot be opened gives an empty list, which differs from an empty folder, whose
  // list still holds "." and "..".
  if (夹 == nullptr) return 名;
  while (const dirent* e = readdir(夹)) 名.emplace_back(e->d_name);
  closedir(夹);
  return 名;
}

std::vector<std::string> 串列(const std::vector<字符串>& 列) {
  std::vector<std::string> 结果;
  for (const auto& s : 列) 结果.push_back(串(s));
  return 结果;
}

// 每个用例一个新的临时文件夹，工作目录与 PATH 在用例之后复原。
class 文件服务 : public ::testing::Test {
 protected:
  void SetUp() override {
    原目录 = fs::current_path().string();
    // The text is copied because a later setenv may invalidate the pointer. An unset PATH leaves
    // 原PATH empty, which TearDown tells apart from a PATH set to "".
    if (const char* p = std::getenv("PATH")) 原PATH = p;
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the process has left the temporary folder
    // by the time 临时 goes away.
    ASSERT_EQ(chdir(原目录.c_str()), 0);
    if (原PATH) {
      setenv("PATH", 原PATH->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  std::string 在(const std::string& 相对) const { return 夹 + "/" + 相对; }

  测试支持::临时目录 临时{"hc文件服务"};
  // Initialised from 临时, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string 夹{临时.路径()};
  std::string 原目录;
  std::optional<std::string> 原PATH;
};

TEST_F(文件服务, 写入建出各级文件夹再写时替换) {
  ASSERT_EQ(chdir(夹.c_str()), 0);
  禾川_同步写入文件("a/b/c.txt", "第一回的内容");
  EXPECT_TRUE(fs::is_directory(在("a/b")));
  EXPECT_EQ(读出(在("a/b/c.txt")), "第一回的内容");
  // The second content is shorter than the first, so bytes left over from a missing truncation
  // would show in the comparison.
  禾川_同步写入文件("a/b/c.txt", "短");
  EXPECT_EQ(串(禾川_同步读取文件("a/b/c.txt")), "短");

  // 字节串写入同样建文件夹、同样截断；绝对路径、已存在的上层都可以。
  禾川_同步写入文件字节串(文(在("a/x/y.bin")), "0123456789");
  禾川_同步写入文件字节串(文(在("a/x/y.bin")), "ab");
  EXPECT_EQ(读出(在("a/x/y.bin")), "ab");
}

TEST_F(文件服务, 文字写到零字节为止而字节串写全部) {
  // The length 5 is given explicitly, since the zero byte inside the literal would otherwise end
  // the text after "ab".
  const 字符串 含零 = 字符串::复制("ab\0cd", 5);
  禾川_同步写入文件(文(在("文字")), 含零);
  禾川_同步写入文件字节串(文(在("字节")), 含零);
  EXPECT_EQ(读出(在("文字")), "ab");
  EXPECT_EQ(读出(在("字节")), std::string("ab\0cd", 5));
  // 两种读都读出全部字节，零字节也在内。
  EXPECT_EQ(禾川_同步读取文件(文(在("字节"))), 含零);
  EXPECT_EQ(禾川_同步读取文件字节串(文(在("字节"))), 含零);
}

TEST_F(文件服务, 空文件与大文件) {
  禾川_同步写入文件(文(在("空")), "");
  禾川_同步写入文件字节串(文(在("空字节")), "");
  for (const char* 名 : {"空", "空字节"}) {
    EXPECT_TRUE(fs::is_regular_file(在(名))) << 名;
    EXPECT_EQ(fs::file_size(在(名)), 0u) << 名;
    EXPECT_TRUE(禾川_同步读取文件(文(在(名))).空吗()) << 名;
    EXPECT_TRUE(禾川_同步读取文件字节串(文(在(名))).空吗()) << 名;
  }
  // 比任何内部的块都大、长度不成整块的文件，每个字节值都有。
  std::string 大(3 * 1024 * 1024 + 7, '\0');
  // 7 and 256 share no factor, so the values run 0, 7, …, 252, 3, … and pass through all 256 bytes
  // before repeating.
  for (std::size_t i = 0; i < 大.size(); ++i) 大[i] = static_cast<char>(i * 7 % 256);
  禾川_同步写入文件字节串(文(在("大")), 文(大));
  EXPECT_EQ(读出(在("大")), 大);
  EXPECT_EQ(串(禾川_同步读取文件(文(在("大")))), 大);
  EXPECT_EQ(串(禾川_同步读取文件字节串(文(在("大")))), 大);
}

TEST_F(文件服务, 报不出大小的文件也读到尾) {
  // /proc 的文件报大小为 0，内容却有。
  const std::string 期望 = 读出("/proc/self/cmdline");
  // Without this check, a failed read in the helper would give an empty expectation that an
  // equally empty result would match.
  ASSERT_FALSE(期望.empty());
  EXPECT_EQ(串(禾川_同步读取文件("/proc/self/cmdline")), 期望);
  // Only the start is compared, because other fields of the status can change from one read to the
  // next.
  EXPECT_EQ(串(禾川_同步读取文件("/proc/self/status")).rfind("Name:", 0), 0u);
}

TEST_F(文件服务, 路径到第一个零字节为止) {
  // In UTF-8 each of the two characters takes three bytes, so with the zero byte between them the
  // name is 7 bytes long.
  禾川_同步写入文件(文(在(std::string("前\0后", 7))), "内容");
  EXPECT_EQ(读出(在("前")), "内容");
  EXPECT_FALSE(fs::exists(在("前后")));
}

TEST_F(文件服务, 删除文件与空文件夹) {
  写出(在("f"), "x");
  fs::create_directory(在("d"));
  禾川_同步删除文件(文(在("f")));
  禾川_同步删除文件(文(在("d")));
  EXPECT_FALSE(fs::exists(在("f")));
  EXPECT_FALSE(fs::exists(在("d")));
}

TEST_F(文件服务, 列举照系统给出的次序) {
  fs::create_directory(在("空"));
  const auto 空列 = 串列(禾川_同步列出文件夹(文(在("空"))));
  EXPECT_EQ(空列, 系统所列(在("空")));
  EXPECT_EQ(空列.size(), 2u);
  EXPECT_NE(std::find(空列.begin(), 空列.end(), "."), 空列.end());
  EXPECT_NE(std::find(空列.begin(), 空列.end(), ".."), 空列.end());

  // 条目多过起始的 32 个，名字有中文、空格与点开头的，还有子文件夹与符号链接。
  fs::create_directory(在("满"));
  // 37 and 71 share no factor, so the 70 names are distinct, yet they are created out of numeric
  // order: 0, 37, 3, 40 and so on.
  for (int i = 0; i < 70; ++i) 写出(在("满/文件" + std::to_string(i * 37 % 71)), "");
  fs::create_directory(在("满/子 夹"));
  写出(在("满/.隐"), "");
  fs::create_symlink("不存在", 在("满/悬空"));
  const auto 满列 = 串列(禾川_同步列出文件夹(文(在("满"))));
  EXPECT_EQ(满列, 系统所列(在("满")));
  // 70 numbered files, then the subfolder, the dot file and the dangling link, then "." and "..".
  EXPECT_EQ(满列.size(), 70u + 3u + 2u);
}

TEST_F(文件服务, 修改时间取秒) {
  写出(在("f"), "x");
  // The second time lies one nanosecond below the next full second, so rounding up would show; the
  // third exceeds 2147483647, the largest signed 32-bit value.
  for (const timespec 时 : {timespec{0, 0}, timespec{1234567890, 999999999}, timespec{4102444800, 1}}) {
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time under test.
    const timespec 两时[2] = {{0, UTIME_OMIT}, 时};
    ASSERT_EQ(utimensat(AT_FDCWD, 在("f").c_str(), 两时, 0), 0);
    EXPECT_EQ(禾川_获取文件修改时间(文(在("f"))), 时.tv_sec);
  }
  // 文件夹也有修改时间。
  fs::create_directory(在("d"));
  const timespec 两时[2] = {{0, UTIME_OMIT}, {86400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, 在("d").c_str(), 两时, 0), 0);
  EXPECT_EQ(禾川_获取文件修改时间(文(在("d"))), 86400);
}

TEST_F(文件服务, 工作目录的读与切换) {
  EXPECT_EQ(串(禾川_获取当前工作目录()), fs::current_path().string());
  const auto 成 = 禾川_切换当前工作目录(文(夹));
  EXPECT_EQ(成.first, 0);
  EXPECT_TRUE(成.second.空吗());
  // The system reports the directory with links resolved and the comparison is textual, so the
  // temporary path itself must not run through a symbolic link.
  EXPECT_EQ(串(禾川_获取当前工作目录()), 夹);

  // 失败得错误号与系统的说明，目录原地不动。
  写出(在("文件"), "x");
  struct 例 {
    std::string 目标;
    int 错;
  };
  // The targets are a missing name, a regular file, a path leading through a regular file, and the
  // empty path, which the system reports as ENOENT.
  for (const 例& c : {例{在("没有这个"), ENOENT}, 例{在("文件"), ENOTDIR}, 例{在("文件/下"), ENOTDIR}, 例{"", ENOENT}}) {
    const auto 败 = 禾川_切换当前工作目录(文(c.目标));
    EXPECT_EQ(败.first, c.错) << c.目标;
    EXPECT_EQ(串(败.second), std::strerror(c.错)) << c.目标;
    EXPECT_EQ(串(禾川_获取当前工作目录()), 夹) << c.目标;
  }
}

TEST_F(文件服务, 路径问题) {
  写出(在("普通"), "x");
  写出(在("可执行"), "#!/bin/sh\n", fs::perms(0755));
  fs::create_directory(在("夹"));
  fs::permissions(在("夹"), fs::perms(0755));
  fs::create_symlink(在("夹"), 在("链到夹"));
  fs::create_symlink(在("可执行"), 在("链到可执行"));
  fs::create_symlink(在("没有"), 在("悬空"));
  struct 例 {
    std::string 名;
    bool 存在, 可执行, 文件夹, 普通;
  };
  // Links are followed: 链到夹 answers as a folder, and 悬空 counts as absent because its target does
  // not exist.
  for (const 例& c : {
           例{"普通", true, false, false, true},
           例{"可执行", true, true, false, true},
           例{"夹", true, false, true, false},  // 有执行位的文件夹不算可执行
           例{"链到夹", true, false, true, false},
           例{"链到可执行", true, true, false, true},
           例{"悬空", false, false, false, false},
           例{"没有", false, false, false, false},
           例{"普通/下", false, false, false, false},
       }) {
    const 字符串 p = 文(在(c.名));
    EXPECT_EQ(禾川_路径存在(p), c.存在) << c.名;
    EXPECT_EQ(禾川_路径可执行(p), c.可执行) << c.名;
    if (c.存在) {  // 不存在的会致命中止
      EXPECT_EQ(禾川_路径是文件夹(p), c.文件夹) << c.名;
      EXPECT_EQ(禾川_路径是普通文件(p), c.普通) << c.名;
    }
  }
}

TEST_F(文件服务, 在PATH上查找) {
  // 名字取得怪，系统目录里不会有。
  const std::string 名 = "禾川试验工具";
  写出(在(名), "#!/bin/sh\n", fs::perms(0755));
  for (const char* 夹名 : {"甲", "乙", "丙", "丁"}) fs::create_directory(在(夹名));
  fs::create_directory(在("甲/" + 名));        // 同名文件夹
  写出(在("乙/" + 名), "x");                    // 同名而不可执行
  写出(在("丙/" + 名), "#!/bin/sh\n", fs::perms(0755));
  写出(在("丁/" + 名), "#!/bin/sh\n", fs::perms(0755));
  // Empty and relative PATH items resolve against the working directory, so it must be 夹, where
  // one copy of the tool lies.
  ASSERT_EQ(chdir(夹.c_str()), 0);

  struct 例 {
    std::optional<std::string> PATH;  // 空为未设置
    std::string 名字;
    bool 找到;
    std::string 路径;
  };
  const std::string 甲乙丙丁 = 在("甲") + ":" + 在("乙") + ":" + 在("丙") + ":" + 在("丁");
  // The name with a trailing slash fails because the slash demands a folder while the target is a
  // regular file. The empty name must not match the folder 丁 itself.
  for (const 例& c : {
           例{":/bin", 名, true, "./" + 名},  // 空项即当前目录，先于 /bin
           例{"/bin:", 名, true, "./" + 名},
           例{"/bin::/usr/bin", 名, true, "./" + 名},
           例{"", 名, true, "./" + 名},  // 设为空即一个空项
           例{"/bin", 名, false, ""},
           例{甲乙丙丁, 名, true, 在("丙/" + 名)},  // 跳过文件夹与不可执行的
           例{"甲:乙:丁", 名, true, "丁/" + 名},  // 相对的项原样拼接
           例{"甲:乙", 名, false, ""},
           例{"/nonexistent:" + 在("丁"), 名, true, 在("丁/" + 名)},
           // 含斜杠的名字不上 PATH 查找，只看它自己。
           例{在("丁"), "./" + 名, true, "./" + 名},
           例{在("丁"), 在(名), true, 在(名)},
           例{在("丁"), "甲/" + 名, false, ""},
           例{在("丁"), "乙/" + 名, false, ""},
           例{在("丁"), "没有/" + 名, false, ""},
           例{夹, "丁/" + 名, true, "丁/" + 名},
           例{"/", "丁/" + 名 + "/", false, ""},
           例{在("丁"), "", false, ""},
       }) {
    if (c.PATH) {
      setenv("PATH", c.PATH->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    const auto r = 禾川_查找可执行程序(文(c.名字));
    EXPECT_EQ(r.first, c.找到) << c.PATH.value_or("(未设置)") << " " << c.名字;
    EXPECT_EQ(串(r.second), c.路径) << c.PATH.value_or("(未设置)") << " " << c.名字;
  }
}

TEST_F(文件服务, PATH未设置时用默认搜索路径) {
  unsetenv("PATH");
  ASSERT_EQ(chdir(夹.c_str()), 0);
  写出(在("sh"), "#!/bin/sh\n", fs::perms(0755));  // 当前目录不在默认路径上
  std::string 期望;
  // The expectation comes from the machine the test runs on: the first of the three folders, in
  // this order, holding an executable regular file sh.
  for (const char* d : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    const std::string p = std::string(d) + "/sh";
    if (期望.empty() && fs::is_regular_file(p) && access(p.c_str(), X_OK) == 0) 期望 = p;
  }
  ASSERT_FALSE(期望.empty());
  const auto r = 禾川_查找可执行程序("sh");
  EXPECT_TRUE(r.first);
  EXPECT_EQ(串(r.second), 期望);
}

TEST_F(文件服务, 递归创建文件夹) {
  ASSERT_EQ(chdir(夹.c_str()), 0);
  写出(在("文件"), "x");
  struct 例 {
    std::string 路径;
    bool 成;
    std::vector<std::string> 建出;  // 之后应是文件夹的
  };
  // The cases share one folder and run in order: "一/二/另/文件" finds 一/二 already made by the case
  // before it. What follows the last slash is taken as a file name and is not created.
  for (const 例& c : {
           例{"无斜杠", true, {}},
           例{"/根下的文件", true, {}},  // 父为根，不建
           例{"一/二/三/文件", true, {"一", "一/二", "一/二/三"}},
           例{"一/二/另/文件", true, {"一/二/另"}},  // 已有的上层照收
           例{"双//斜/杠", true, {"双", "双//斜"}},
           例{"末尾/斜杠/", true, {"末尾/斜杠"}},
           例{在("绝对/路径/f"), true, {"绝对/路径"}},
           例{"链/x", true, {}},  // 指向文件夹的符号链接算文件夹（下面先建好）
           例{"文件/下/f", false, {}},  // 普通文件挡路
           例{"文件/f", false, {}},
       }) {
    // The link must exist before the call, so that the parent 链 is found as a link to a folder.
    if (c.路径 == "链/x") {
      fs::create_directory(在("真夹"));
      fs::create_symlink(在("真夹"), 在("链"));
    }
    EXPECT_EQ(递归创建文件夹(c.路径.c_str()), c.成) << c.路径;
    for (const auto& d : c.建出) EXPECT_TRUE(fs::is_directory(在(d))) << c.路径 << " → " << d;
  }
  EXPECT_FALSE(fs::exists(在("文件/下")));
  EXPECT_FALSE(fs::exists("/根下的文件"));
}

}  // namespace
