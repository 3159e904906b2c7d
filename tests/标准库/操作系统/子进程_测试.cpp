// 库的子进程操作：四种运行方式的结果（一次给全参数与逐个给参数一样）、命令失败文字，
// 以及 成功运行 / 成功运行并打印结果 的事故消息与标准错误上的三行（经试验程序逐字节检查）。
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/测试支持/临时目录.hpp"
#include "tests/测试支持/运行子程序.hpp"
#include "标准库/操作系统/子进程.hpp"
#include "标准库/语言核心/异常.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
namespace 子进程 = 标准库::操作系统::子进程;

// Looked up once, before any test starts. This program is run as the child and does what its
// arguments tell it to; 库程序 instead calls the library operations in a process of its own.
const std::string 替身 = 测试支持::试验程序("子进程替身");
const std::string 库程序 = 测试支持::试验程序("子进程_程序");
const std::string 报告头 = "未捕捉的禾川异常：\n尝试打印异常值（打印过程也可能失败）：\n";

std::string 文字(const 字符串& s) { return std::string(s.视图()); }

std::vector<字符串> 成字符串表(const std::vector<std::string>& 表) {
  std::vector<字符串> r;
  for (const auto& s : 表) r.push_back(字符串::复制(s));
  return r;
}

// 放着一个名叫 sqlite3 的小脚本的临时夹：它不写标准输出，在标准错误上写一行 E，以状态 1 结束。
struct 假客户端夹 {
  // 夹 must be declared before 路径, because members are initialised in that order and 路径 is built
  // from it.
  测试支持::临时目录 夹{"子进程库"};
  fs::path 路径{夹.路径()};
  假客户端夹() {
    const std::string 脚本 = (路径 / "sqlite3").string();
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before it is made executable. Linux refuses to execute a file that is still open for
    // writing.
    std::ofstream(脚本) << "#!/bin/sh\necho E >&2\nexit 1\n";
    ::chmod(脚本.c_str(), 0755);
  }
  std::string 搜索路径() const {
    const char* 旧 = std::getenv("PATH");
    // The folder goes in front, so "sqlite3" finds the script even where a real client is
    // installed, while sh, true and false are still found further along.
    return 路径.string() + ":" + (旧 ? 旧 : "");
  }
};

TEST(子进程库, 四种运行方式) {
  struct 用例 {
    std::vector<std::string> 指令;
    bool 成功;
    std::string 出, 误;
    std::int64_t 状态码;
  };
  // Death by signal is reported as 128 plus the signal number, so signal 9 gives 137. What was
  // written before the signal is still captured.
  const std::vector<用例> 用例们 = {
      {{"出文:出", "误文:误"}, true, "出", "误", 0},
      {{"出文:出", "误文:误", "退:7"}, false, "出", "误", 7},
      {{"出文:出", "信:9"}, false, "出", "", 128 + 9},
  };
  const 字符串 程序 = 字符串::复制(替身);
  for (const 用例& c : 用例们) {
    const std::vector<字符串> 参 = 成字符串表(c.指令);
    // The same call in its two forms, all arguments at once and one at a time; each must give the
    // same four fields.
    const 子进程::子进程结果 全给 = 子进程::获取输出(程序, 参);
    const 子进程::子进程结果 逐个 = 子进程::获取输出(程序)(参);
    for (const auto* r : {&全给, &逐个}) {
      EXPECT_EQ(r->成功, c.成功) << c.指令.back();
      EXPECT_EQ(文字(r->标准输出), c.出) << c.指令.back();
      EXPECT_EQ(文字(r->错误输出), c.误) << c.指令.back();
    }
    // 另三种方式不捕获输出；传递与继承的会写到本进程的流上，只在不写时试。
    const std::vector<字符串> 无输出 = 成字符串表({c.指令.back()});
    EXPECT_EQ(子进程::运行(程序)(参), c.成功) << c.指令.back();
    // The last instruction alone decides the status, so 0, 7 and 137 still hold with the earlier
    // ones left out.
    EXPECT_EQ(子进程::运行并传递输出(程序, 无输出), c.状态码) << c.指令.back();
    EXPECT_EQ(子进程::运行并继承标准流(程序)(无输出), c.状态码) << c.指令.back();
  }
}

TEST(子进程库, 命令输出错误文字是八段依次相接) {
  struct 用例 {
    字符串 开头, 程序, 参数文字, 出, 误;
    std::string 应;
  };
  // Five inputs and three fixed pieces make the eight: a space after the program, then the two
  // labels, each preceded by a newline. With all inputs empty just the fixed pieces remain. The
  // zero byte in the last row needs an explicit length on one side and the s suffix on the other,
  // or the text would be cut there.
  const std::vector<用例> 用例们 = {
      {"命令执行失败：\n", "sqlite3", "-batch x.db", "", "E\n",
       "命令执行失败：\nsqlite3 -batch x.db\n标准输出：\n错误输出：E\n"},
      {"命令执行失败", "sqlite3", "", "行\n", "",
       "命令执行失败sqlite3 \n标准输出：行\n\n错误输出："},
      {"", "", "", "", "", " \n标准输出：\n错误输出："},
      {"", "p", "a b", 字符串::复制("x\0y", 3), "z", "p a b\n标准输出：x\0y\n错误输出：z"s},
  };
  for (const 用例& c : 用例们) {
    EXPECT_EQ(文字(子进程::命令输出错误文字(c.开头, c.程序, c.参数文字, c.出, c.误)), c.应);
    EXPECT_EQ(文字(子进程::命令输出错误文字(c.开头)(c.程序)(c.参数文字)(c.出)(c.误)), c.应);
  }
}

TEST(子进程库, 成功运行的事故消息) {
  假客户端夹 夹;
  // Here the library runs inside the test process, so that process's own PATH has to change. The
  // old value is kept and put back at the end; EXPECT failures do not leave the test early, so the
  // restore is still reached.
  const std::string 旧 = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", 夹.搜索路径().c_str(), 1);
  struct 用例 {
    std::string 程序;
    std::vector<std::string> 参数;
    std::optional<std::string> 消息;  // 可无：正常返回
  };
  // Captured output goes in unchanged, so "半\n" followed by the label's own newline leaves an
  // empty line. The killed shell is reported in the same form as an ordinary failure, without its
  // status.
  const std::vector<用例> 用例们 = {
      // 成功时什么也不说，哪怕子进程在标准错误上写了东西。
      {"sh", {"-c", "echo 出; echo 误 >&2"}, std::nullopt},
      {"sqlite3", {"-batch", "x.db"}, "命令执行失败：\nsqlite3 -batch x.db\n标准输出：\n错误输出：E\n"},
      // 空参数表：程序后面仍有一个空格。
      {"false", {}, "命令执行失败：\nfalse \n标准输出：\n错误输出："},
      // 含空格的参数原样相接，看不出边界。
      {"sh", {"-c", "printf 'a b'; printf c >&2; exit 4"},
       "命令执行失败：\nsh -c printf 'a b'; printf c >&2; exit 4\n标准输出：a b\n错误输出：c"},
      {"sh", {"-c", "echo 半; kill -9 $$"}, "命令执行失败：\nsh -c echo 半; kill -9 $$\n标准输出：半\n\n错误输出："},
      {"sh", {"-c", "printf 'a\\000b'; exit 1"},
       "命令执行失败：\nsh -c printf 'a\\000b'; exit 1\n标准输出：a\0b\n错误输出："s},
  };
  for (const 用例& c : 用例们) {
    // Fresh for each case: it stays empty when the call returns normally, which is what a row with
    // nullopt expects.
    std::optional<std::string> 事故;
    标准库::语言核心::异常::尝试运行(
        [&] { 子进程::成功运行(字符串::复制(c.程序), 成字符串表(c.参数)); },
        [&](const 字符串& 消息) { 事故 = 文字(消息); });
    EXPECT_EQ(事故, c.消息) << c.程序 << " " << (c.参数.empty() ? "" : c.参数.back());
  }
  ::setenv("PATH", 旧.c_str(), 1);
}

TEST(子进程库, 结束进程时两路输出与状态) {
  假客户端夹 夹;
  const std::string 无 = "不存在的程序甲乙";
  // The system's wording for a missing file is taken from strerror at run time rather than written
  // out. A second, fixed line follows it.
  const std::string 派生失败 = "派生子进程失败： " + 无 + ": " + std::strerror(ENOENT) + "\n派生子进程失败\n";
  struct 用例 {
    std::vector<std::string> 参数;
    int 状态;
    std::string 出, 误;
  };
  // With no arguments the first line is the program, a space, an empty text and two more spaces,
  // so "true" is followed by three. That line is written before the child starts: for the missing
  // program it appears ahead of the spawn failure, while the two output lines don't appear. The
  // accident text after printing has no colon or newline after "命令执行失败", unlike that of 成功运行.
  const std::vector<用例> 用例们 = {
      {{"成功运行", "sh", "-c", "echo 误 >&2"}, 0, "返回\n", ""},
      // 没人接住的事故：全局报告，状态 1。
      {{"成功运行", "sqlite3", "-batch", "x.db"}, 1, "",
       报告头 + "命令执行失败：\nsqlite3 -batch x.db\n标准输出：\n错误输出：E\n\n"},
      // 三行成败都写；首行以两个空格结尾，输出自带的换行之后再有一个空行。
      {{"成功运行并打印结果", "sh", "-c", "echo hi"}, 0, "返回\n", "sh -c echo hi  \n标准输出：hi\n\n错误输出：\n"},
      {{"成功运行并打印结果", "true"}, 0, "返回\n", "true   \n标准输出：\n错误输出：\n"},
      {{"成功运行并打印结果", "sqlite3", "-batch", "x.db"}, 1, "",
       "sqlite3 -batch x.db  \n标准输出：\n错误输出：E\n\n" + 报告头 +
           "命令执行失败sqlite3 -batch x.db\n标准输出：\n错误输出：E\n\n"},
      // 派生失败是致命中止，不是事故：接不住，也没有报告。
      {{"成功运行", 无}, 1, "", 派生失败},
      {{"成功运行并打印结果", 无, "a"}, 1, "", 无 + " a  \n" + 派生失败},
  };
  测试支持::子程序选项 选项;
  // Only the child gets this search path, so nothing has to be restored afterwards.
  选项.环境["PATH"] = 夹.搜索路径();
  for (const 用例& c : 用例们) {
    std::vector<std::string> 参数{库程序};
    参数.insert(参数.end(), c.参数.begin(), c.参数.end());
    const auto r = 测试支持::运行子程序(参数, 选项);
    std::string 说明;
    for (const auto& a : c.参数) 说明 += "[" + a + "]";
    EXPECT_EQ(r.退出码, c.状态) << 说明;
    // "返回" appears only when the library call came back, so an empty standard output shows that
    // the accident or abort ended the process first.
    EXPECT_EQ(r.标准输出, c.出) << 说明;
    EXPECT_EQ(r.错误输出, c.误) << 说明;
  }
}

}  // namespace
