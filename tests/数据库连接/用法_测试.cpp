// 前端对一切非数据库命令的回答：求助得用法与状态 0，其余参数表得用法与状态 2，
// 用法总在标准输出上、标准错误上什么也没有。性能分析标志在程序看到参数之前被去掉。
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/测试支持/运行子程序.hpp"

namespace {

// This is the expected text byte for byte. It already ends in a newline and the program's output
// adds one more, so standard output closes with an empty line.
const std::string 用法 =
    "hc数据库\n\n法：\n  hc数据库 内库 「库址」 「问辞」\n  hc数据库 外库 「通辞」 「问辞」\n"
    "  hc数据库 试内库 「库址」\n  hc数据库 试外库 「通辞」\n\n"
    "亦识 sqlite、postgres、sqlite-test、postgres-test。\n内库须 sqlite3；外库须 psql。\n";

struct 用例 {
  std::vector<std::string> 参数;
  int 状态;
};

// In UTF-8 this is 1 + 6 + 1 + 18 + 2 = 28 bytes, the length of the prefix that is compared.
const std::string 标志 = "@禾川:启用性能分析=1";

TEST(用法, 用法文字正是285字节) { EXPECT_EQ(用法.size(), 285u); }

TEST(用法, 参数表与状态) {
  // Status 0 needs exactly one argument left after the flags are removed, and it must be --help or
  // -help. The flag alone leaves an empty list and gives 2; flag plus "--help" leaves one argument
  // and gives 0. Flags that differ within the prefix stay in the list, so "--help" is then no
  // longer alone.
  const std::vector<用例> 用例们 = {
      {{"--help"}, 0},
      {{"-help"}, 0},
      {{}, 2},
      {{"--help", "x"}, 2},
      {{"--help", "x", "y"}, 2},
      {{"--HELP"}, 2},
      {{"help"}, 2},
      {{"-h"}, 2},
      {{"--help "}, 2},
      {{"内库", "a.db"}, 2},
      {{"试内库", "a.db", "x"}, 2},
      {{"SQLITE", "a.db", "select 1;"}, 2},
      {{"内库", "a", "b", "c"}, 2},
      {{"外库"}, 2},
      {{"未知", "x"}, 2},
      // 性能分析标志不论在哪都被去掉，只要前 28 字节吻合。
      {{标志}, 2},
      {{标志, "--help"}, 0},
      {{"--help", 标志}, 0},
      {{标志 + "其后还有", "-help", 标志}, 0},
      {{"@禾川:启用性能分析=0", "--help"}, 2},
      {{"@禾川:启用性能分析", "--help"}, 2},
  };
  for (const 用例& c : 用例们) {
    std::vector<std::string> 参数{测试支持::主程序()};
    参数.insert(参数.end(), c.参数.begin(), c.参数.end());
    const auto r = 测试支持::运行子程序(参数);
    std::string 说明;
    // Brackets make empty arguments and trailing spaces, as in "--help ", visible in a failure
    // message.
    for (const auto& a : c.参数) 说明 += "[" + a + "]";
    EXPECT_EQ(r.退出码, c.状态) << 说明;
    EXPECT_EQ(r.标准输出, 用法 + "\n") << 说明;
    EXPECT_EQ(r.错误输出, "") << 说明;
  }
}

}  // namespace
