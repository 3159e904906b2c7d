// 子进程的运行时服务：子进程所见（参数向量、环境、工作目录、描述符、标准输入）、
// 两路输出的捕获、四种方式的结果，以及结束整个进程的失败（经试验程序逐字节检查）。
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/运行时支持库/原生/描述符种类.hpp"
#include "tests/测试支持/临时目录.hpp"
#include "tests/测试支持/运行子程序.hpp"
#include "运行时支持库/原生/子进程.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string 替身 = 测试支持::试验程序("子进程替身");
const std::string 服务程序 = 测试支持::试验程序("子进程服务_程序");

// 替身 “出:N” 写出的字节。
std::string 样式(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 256);
  return s;
}

struct 报告 {
  std::vector<std::string> 参数;
  std::vector<std::string> 环境;
  std::set<int> 描述符;
  // These keys occur once per report. A repeated key would overwrite the earlier value, and a
  // missing one makes at() throw, which fails the test.
  std::map<std::string, std::string> 其余;  // 目录、输入、标准输入/输出/错误
};

报告 解析(const std::string& 文字) {
  报告 r;
  std::size_t 起 = 0;
  while (起 < 文字.size()) {
    const std::size_t 终 = 文字.find('\0', 起);
    const std::string 条 = 文字.substr(起, 终 - 起);
    起 = 终 == std::string::npos ? 文字.size() : 终 + 1;
    // Splits at the first tab, so a value may contain tabs itself: 参数, a tab, then 制\t表 gives the
    // value 制\t表 intact.
    const std::size_t 制 = 条.find('\t');
    const std::string 键 = 条.substr(0, 制);
    const std::string 值 = 条.substr(制 + 1);
    if (键 == "参数") {
      r.参数.push_back(值);
    } else if (键 == "环境") {
      r.环境.push_back(值);
    } else if (键 == "描述符") {
      r.描述符.insert(std::stoi(值));
    } else {
      r.其余[键] = 值;
    }
  }
  return r;
}

std::string 读文件(const std::string& 路径) {
  std::ifstream f(路径, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

std::string 文字(const 字符串& s) { return std::string(s.视图()); }

// The returned vector owns the strings. Callers pass its data() pointer on, so it has to stay
// alive until the run call returns.
std::vector<字符串> 成字符串表(const std::vector<std::string>& 表) {
  std::vector<字符串> r;
  for (const auto& s : 表) r.push_back(字符串::复制(s));
  return r;
}

子进程结果 捕获(const std::string& 程序, const std::vector<std::string>& 参数) {
  const std::vector<字符串> 参 = 成字符串表(参数);
  return 禾川_同步运行子进程并获取输出(字符串::复制(程序), 参.data(), 参.size());
}

// 子进程理应继承的：0、1、2，以及本进程里没有设执行时关闭的描述符。
std::set<int> 应有描述符() {
  std::set<int> r{0, 1, 2};
  for (int fd = 3; fd < 4096; ++fd) {
    const int 标志 = ::fcntl(fd, F_GETFD);
    if (标志 != -1 && (标志 & FD_CLOEXEC) == 0) r.insert(fd);
  }
  return r;
}

// 临时文件夹，测试结束即删。
struct 临时夹 {
  测试支持::临时目录 夹{"子进程服务"};
  // Members are initialised in declaration order, so 路径 must stay below 夹, which it reads.
  fs::path 路径{夹.路径()};
};

TEST(子进程服务, 参数向量原样交给子进程) {
  const std::vector<std::vector<std::string>> 用例们 = {
      {},
      {"报"},
      {"报", ""},
      {"报", "含 空格", "制\t表", "换\n行"},
      {"报", "@禾川:启用性能分析=1"},
      {"报", "中文参数", "-batch", "--", "'引号'"},
  };
  for (const auto& 参数 : 用例们) {
    const 子进程结果 r = 捕获(替身, 参数);
    // Argument 0 is expected to be the program string exactly as it was passed, followed by the
    // caller's arguments.
    std::vector<std::string> 应 = {替身};
    应.insert(应.end(), 参数.begin(), 参数.end());
    EXPECT_TRUE(r.成功);
    EXPECT_EQ(解析(文字(r.标准输出)).参数, 应) << 参数.size();
    EXPECT_EQ(文字(r.错误输出), "");
  }
}

TEST(子进程服务, 零字节之后的参数部分子进程看不到) {
  // The length 7 is three bytes for 前, one zero byte and three for 后. An argument vector holds C
  // strings, so the child sees the text up to the zero.
  const 字符串 参[] = {"报", 字符串::复制("前\0后", 7)};
  const 子进程结果 r = 禾川_同步运行子进程并获取输出(字符串::复制(替身), 参, 2);
  EXPECT_EQ(解析(文字(r.标准输出)).参数, (std::vector<std::string>{替身, "报", "前"}));
}

TEST(子进程服务, 不含斜杠的程序名在PATH上找且原样作第0个参数) {
  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  const std::string 旧 = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (fs::path(替身).parent_path().string() + ":" + 旧).c_str(), 1);
  const 子进程结果 r = 捕获("子进程替身", {"报"});
  ::setenv("PATH", 旧.c_str(), 1);
  EXPECT_TRUE(r.成功);
  EXPECT_EQ(解析(文字(r.标准输出)).参数, (std::vector<std::string>{"子进程替身", "报"}));
}

TEST(子进程服务, 捕获时子进程继承环境与工作目录且只有三个标准描述符) {
  ::setenv("HC_子进程试验", "值 含=号", 1);
  临时夹 夹;
  const fs::path 原目录 = fs::current_path();
  fs::current_path(夹.路径);
  const 子进程结果 r = 捕获(替身, {"报"});
  // The directory is restored before any check, so a failed expectation cannot leave later tests
  // in a folder that is about to be deleted.
  fs::current_path(原目录);
  std::vector<std::string> 环境;
  // Collected while HC_子进程试验 is still set, so that it matches what the child inherited. The
  // comparison covers the order of the entries too.
  for (char** e = environ; *e != nullptr; ++e) 环境.push_back(*e);
  ::unsetenv("HC_子进程试验");

  const 报告 报 = 解析(文字(r.标准输出));
  EXPECT_EQ(报.环境, 环境);
  // getcwd gives a path with symbolic links resolved, so the expected path is made canonical
  // first.
  EXPECT_EQ(报.其余.at("目录"), fs::canonical(夹.路径).string());
  EXPECT_EQ(报.描述符, 应有描述符());
  EXPECT_EQ(报.其余.at("输入"), "文件尾");
}

TEST(子进程服务, 四种方式下子进程的标准流) {
  enum 方式 { 捕获式, 丢弃式, 传递式, 继承式 };
  struct 用例 {
    方式 式;
    std::string 输入, 输出, 错误;  // 空 = 与本进程相同
  };
  const std::vector<用例> 用例们 = {
      {捕获式, "空设备", "管道", "管道"},
      {丢弃式, "空设备", "空设备", "空设备"},
      {传递式, "空设备", "", ""},
      {继承式, "", "", ""},
  };
  临时夹 夹;
  const std::string 报告文件 = (夹.路径 / "报告").string();
  const 字符串 程序 = 字符串::复制(替身);
  // The report goes to a file because two of the modes neither return nor discard the child's
  // output but let it through, and one throws it away.
  const std::vector<字符串> 参 = 成字符串表({"报于:" + 报告文件});
  for (const 用例& c : 用例们) {
    // Removing the previous report means a child that fails to write one is noticed, instead of
    // the last case's file being read again.
    fs::remove(报告文件);
    // The modes return different types. The two that give a success flag are mapped to 0 or 1, so
    // that 0 means success for all four.
    std::int64_t 码 = -1;
    switch (c.式) {
      case 捕获式: 码 = 禾川_同步运行子进程并获取输出(程序, 参.data(), 1).成功 ? 0 : 1; break;
      case 丢弃式: 码 = 禾川_同步运行子进程(程序, 参.data(), 1) ? 0 : 1; break;
      case 传递式: 码 = 禾川_同步运行子进程并传递输出(程序, 参.data(), 1); break;
      case 继承式: 码 = 禾川_同步运行子进程并继承标准流(程序, 参.data(), 1); break;
    }
    EXPECT_EQ(码, 0) << c.式;
    const 报告 报 = 解析(读文件(报告文件));
    EXPECT_EQ(报.其余.at("标准输入"), c.输入.empty() ? 种类(0) : c.输入) << c.式;
    EXPECT_EQ(报.其余.at("标准输出"), c.输出.empty() ? 种类(1) : c.输出) << c.式;
    EXPECT_EQ(报.其余.at("标准错误"), c.错误.empty() ? 种类(2) : c.错误) << c.式;
    // In the inheriting mode the child reads this process's own input, whose state depends on how
    // the tests were started, so nothing is expected of it.
    if (c.式 != 继承式) {
      EXPECT_EQ(报.其余.at("输入"), "文件尾") << c.式;
    }
    EXPECT_EQ(报.描述符, 应有描述符()) << c.式;
  }
}

TEST(子进程服务, 两路输出全部捕获) {
  struct 用例 {
    std::vector<std::string> 指令;
    bool 成功;
    std::string 出, 误;
  };
  const std::size_t 兆 = 1 << 20;
  const std::vector<用例> 用例们 = {
      {{"出:0"}, true, "", ""},
      {{"出:1"}, true, 样式(1), ""},
      {{"误:1"}, true, "", 样式(1)},
      // 含零字节，长度照实。
      {{"出:300", "误:600"}, true, 样式(300), 样式(600)},
      // 恰好一块、多一个字节、超过管道容量。
      {{"出:16384", "误:16385"}, true, 样式(16384), 样式(16385)},
      {{"出:70000"}, true, 样式(70000), ""},
      {{"出:100", "误:100", "出:100"}, true, 样式(100) + 样式(100), 样式(100)},
      // 一路写满而另一路空闲，不死锁。
      {{"误:" + std::to_string(64 * 兆)}, true, "", 样式(64 * 兆)},
      {{"出:" + std::to_string(3 * 兆), "误:" + std::to_string(3 * 兆)}, true, 样式(3 * 兆), 样式(3 * 兆)},
      // 非零状态与信号：成功为假，写下的照样都在。
      {{"出:10", "误:20", "退:3"}, false, 样式(10), 样式(20)},
      {{"退:1"}, false, "", ""},
      {{"出:1000", "误:5", "信:9"}, false, 样式(1000), 样式(5)},
      {{"出文:半行", "信:15"}, false, "半行", ""},
  };
  for (const 用例& c : 用例们) {
    const 子进程结果 r = 捕获(替身, c.指令);
    const std::string 说明 = c.指令.front() + "…" + c.指令.back();
    EXPECT_EQ(r.成功, c.成功) << 说明;
    EXPECT_EQ(r.标准输出.长度(), c.出.size()) << 说明;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both operands on a mismatch, and
    // these run to 64 MiB.
    EXPECT_TRUE(文字(r.标准输出) == c.出) << 说明;
    EXPECT_EQ(r.错误输出.长度(), c.误.size()) << 说明;
    EXPECT_TRUE(文字(r.错误输出) == c.误) << 说明;
  }
}

TEST(子进程服务, 后代进程留着写端就等到它关掉) {
  // The shell ends right after printing 子, while the background subshell still holds the write end
  // for about 0.2 seconds. 后代 is captured only if reading goes on to end of file and does not stop
  // when the direct child exits.
  const 子进程结果 r = 捕获("sh", {"-c", "(sleep 0.2; echo 后代) & echo 子"});
  EXPECT_TRUE(r.成功);
  EXPECT_EQ(文字(r.标准输出), "子\n后代\n");
}

TEST(子进程服务, 另三种方式的结果) {
  struct 用例 {
    std::vector<std::string> 指令;
    bool 运行;
    std::int64_t 状态码;
  };
  const std::vector<用例> 用例们 = {
      {{"退:0"}, true, 0},
      {{"出文:输出", "误文:错误", "退:7"}, false, 7},
      {{"退:255"}, false, 255},
      {{"信:9"}, false, 128 + 9},
      {{"信:15"}, false, 128 + 15},
  };
  const 字符串 程序 = 字符串::复制(替身);
  for (const 用例& c : 用例们) {
    const std::vector<字符串> 参 = 成字符串表(c.指令);
    // Here the full instruction list can be used, since this mode discards what the child writes.
    EXPECT_EQ(禾川_同步运行子进程(程序, 参.data(), 参.size()), c.运行) << c.指令.back();
    // 传递与继承会把输出写到本进程的流上，只给最后那条结束指令。
    const std::vector<字符串> 只结束 = 成字符串表({c.指令.back()});
    // An ordinary exit gives its own status and a signal gives 128 plus its number, so 信:9 is
    // expected as 137.
    EXPECT_EQ(禾川_同步运行子进程并传递输出(程序, 只结束.data(), 1), c.状态码) << c.指令.back();
    EXPECT_EQ(禾川_同步运行子进程并继承标准流(程序, 只结束.data(), 1), c.状态码) << c.指令.back();
  }
}

std::string 派生失败(const std::string& 程序, int 错) {
  return "派生子进程失败： " + 程序 + ": " + std::strerror(错) + "\n";
}

TEST(子进程服务, 结束整个进程的失败与各方式的失败结果) {
  临时夹 夹;
  const std::string 无权文件 = (夹.路径 / "不可执行").string();
  // The temporary stream closes at the end of the statement, so the contents are on file before
  // the mode is changed and the file is tried.
  std::ofstream(无权文件) << "#!/bin/sh\necho 不该运行\n";
  ::chmod(无权文件.c_str(), 0644);
  const std::string 无格式文件 = (夹.路径 / "无格式").string();
  // Executable but without a #! line, so exec refuses it with ENOEXEC. The text would print
  // something if a shell were used as a fallback.
  std::ofstream(无格式文件) << "echo 不该运行\n";
  ::chmod(无格式文件.c_str(), 0755);
  const std::string 无 = "不存在的程序甲乙";
  const std::string 无子 = std::strerror(ECHILD);
  // With two more slots for the program name and the closing null pointer, 2^61 - 2 arguments need
  // 2^61 pointers. At 8 bytes apiece that is 2^64 bytes, which no longer fits in a 64-bit size.
  const std::string 过多 = "-参数数:2305843009213693950";
  // One fewer gives 2^61 - 1 pointers, or 2^64 - 8 bytes. The size can be represented but not
  // allocated, so the other message is expected.
  const std::string 最多 = "-参数数:2305843009213693949";

  struct 用例 {
    std::vector<std::string> 参数;
    std::string 输入;
    int 状态;
    std::string 出, 误;
  };
  const std::vector<用例> 用例们 = {
      // 捕获：派生失败是致命中止，先写一行原因。
      {{"捕获", 无}, "", 1, "", 派生失败(无, ENOENT) + "派生子进程失败\n"},
      {{"捕获", 无, "参数"}, "", 1, "", 派生失败(无, ENOENT) + "派生子进程失败\n"},
      {{"捕获", ""}, "", 1, "", 派生失败("", ENOENT) + "派生子进程失败\n"},
      {{"捕获", 无权文件}, "", 1, "", 派生失败(无权文件, EACCES) + "派生子进程失败\n"},
      {{"捕获", 夹.路径.string()}, "", 1, "", 派生失败(夹.路径.string(), EACCES) + "派生子进程失败\n"},
      {{"捕获", 无格式文件}, "", 1, "", 派生失败(无格式文件, ENOEXEC) + "派生子进程失败\n"},
      // 另三种：写同样的一行，以结果报告。
      {{"丢弃", 无}, "", 0, "结果=0\n", 派生失败(无, ENOENT)},
      {{"传递", 无}, "", 0, "结果=" + std::to_string(ENOENT) + "\n", 派生失败(无, ENOENT)},
      {{"继承", 无}, "", 0, "结果=127\n", 派生失败(无, ENOENT)},
      // 各方式下的标准流：丢弃的看不到，传递与继承的直达本进程；只有继承式读得到本进程的输入。
      {{"捕获", 替身, "出文:出", "误文:误"}, "", 0, "出", "误"},
      {{"捕获", 替身, "出文:出", "退:4"}, "", 3, "出", ""},
      {{"丢弃", 替身, "出文:出", "误文:误"}, "", 0, "结果=1\n", ""},
      {{"传递", 替身, "出文:出", "误文:误", "退:7"}, "", 0, "出结果=7\n", "误"},
      {{"传递", "cat"}, "输入", 0, "结果=0\n", ""},
      {{"继承", "cat"}, "输入", 0, "输入结果=0\n", ""},
      // 等待失败（SIGCHLD 被忽略，子进程自动回收）。
      {{"-忽略子信号", "捕获", 替身, "出文:出"}, "", 1, "", "子进程输入输出失败： " + 无子 + "\n子进程执行失败\n"},
      {{"-忽略子信号", "丢弃", "true"}, "", 0, "结果=0\n", "等待子进程失败： " + 无子 + "\n"},
      {{"-忽略子信号", "传递", "true"}, "", 0, "结果=" + std::to_string(ECHILD) + "\n", "等待子进程失败： " + 无子 + "\n"},
      {{"-忽略子信号", "继承", "true"}, "", 0, "结果=1\n", "等待子进程失败： " + 无子 + "\n"},
      // 参数个数的上限与参数数组分配不到，四种方式一样。
      {{过多, "捕获", "true"}, "", 1, "", "子进程参数过多\n"},
      {{过多, "丢弃", "true"}, "", 1, "", "子进程参数过多\n"},
      {{过多, "传递", "true"}, "", 1, "", "子进程参数过多\n"},
      {{过多, "继承", "true"}, "", 1, "", "子进程参数过多\n"},
      {{最多, "捕获", "true"}, "", 1, "", "无法分配子进程参数数组\n"},
      {{最多, "丢弃", "true"}, "", 1, "", "无法分配子进程参数数组\n"},
      {{最多, "传递", "true"}, "", 1, "", "无法分配子进程参数数组\n"},
      {{最多, "继承", "true"}, "", 1, "", "无法分配子进程参数数组\n"},
  };
  测试支持::子程序选项 选项;
  // 地址检查器下大块分配也要返回空指针；它的提示写到临时夹里，不混进标准错误。
  选项.环境["ASAN_OPTIONS"] = "allocator_may_return_null=1:log_path=" + (夹.路径 / "asan").string();
  for (const 用例& c : 用例们) {
    std::vector<std::string> 参数{服务程序};
    参数.insert(参数.end(), c.参数.begin(), c.参数.end());
    // The options object is shared by all cases, so the input is set anew for each one, including
    // back to empty.
    选项.标准输入 = c.输入;
    const auto r = 测试支持::运行子程序(参数, 选项);
    std::string 说明;
    for (const auto& a : c.参数) 说明 += "[" + a + "]";
    EXPECT_EQ(r.退出码, c.状态) << 说明;
    EXPECT_EQ(r.标准输出, c.出) << 说明;
    EXPECT_EQ(r.错误输出, c.误) << 说明;
  }
}

TEST(子进程服务, 本进程的标准描述符关着时子进程照样接好三路) {
  // With 0 and 1 closed, newly opened descriptors can receive those very numbers, which is what
  // makes wiring up the child's streams delicate here. The helper sends the captured report to its
  // standard error, so it is parsed from there.
  const auto r = 测试支持::运行子程序({服务程序, "-闭零一", "捕获", 替身, "报"});
  ASSERT_EQ(r.退出码, 0) << r.错误输出;
  EXPECT_EQ(r.标准输出, "");
  const 报告 报 = 解析(r.错误输出);
  EXPECT_EQ(报.其余.at("标准输入"), "空设备");
  EXPECT_EQ(报.其余.at("标准输出"), "管道");
  EXPECT_EQ(报.其余.at("标准错误"), "管道");
  EXPECT_EQ(报.其余.at("输入"), "文件尾");
  EXPECT_EQ(报.描述符, 应有描述符());
}

TEST(子进程服务, 本进程的标准输出早早关掉时照样结束) {
  // 捕获本身不碰本进程的标准输出；之后往关掉的管道上写，进程随即结束。
  const auto r = 测试支持::运行子程序(
      {"sh", "-c", "\"$0\" 捕获 \"$1\" 出:1000000 | head -c 10", 服务程序, 替身});
  // A shell pipeline reports the status of its last command, so this 0 belongs to head and says
  // nothing about the helper's own status.
  EXPECT_EQ(r.退出码, 0);
  EXPECT_EQ(r.标准输出, 样式(10));
  EXPECT_EQ(r.错误输出, "");
}

#if !defined(__SANITIZE_ADDRESS__)
// 地址检查器要占大片虚拟内存，与 ulimit -v 不相容，故只在普通构建里试。
TEST(子进程服务, 捕获缓冲长不上去是致命中止) {
  // The limit counts in KiB, so 262144 is 256 MiB, far below the 800000000 bytes the child offers.
  // exec keeps the limit in force for the helper, whose capture buffer then fails to grow.
  const auto r = 测试支持::运行子程序({"sh", "-c", "ulimit -v 262144 && exec \"$0\" \"$@\"", 服务程序, "捕获", 替身,
                                       "出:800000000"});
  EXPECT_EQ(r.退出码, 1);
  EXPECT_EQ(r.标准输出, "");
  EXPECT_EQ(r.错误输出, "子进程输入输出失败： " + std::string(std::strerror(ENOMEM)) + "\n子进程执行失败\n");
}
#endif

}  // namespace
