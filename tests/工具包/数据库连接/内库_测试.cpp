// 内库：九项参数表逐字节；以给定程序跑时库应就是那次运行的结果，原样不动
// （含零字节、警告、失败状态、被信号杀死）；内库问 与 内库可通乎 经真 sqlite3。
#include "工具包/数据库连接/内库.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/数据库连接/客户端测试.hpp"
#include "工具包/数据库连接/库应.hpp"

namespace {

namespace 内库 = 工具包::数据库连接::内库;
using namespace 工具包::数据库连接::库应;

using 客户端测试::成串;
using 客户端测试::字;

// Checks the query helper in three stages: the argument list alone, a run of a given program, and
// queries through the real sqlite3. The middle stage steers a substitute program through
// environment variables, which the fixture clears after each test so that they do not reach the
// next one. The last stage changes PATH only around its queries and restores it before checking
// the results.
TEST(内库, 造内库问参) {
  struct 例 {
    std::string 库址, 问辞;
  };
  for (const 例& c : {例{"P", "select 1;"}, 例{"-x.db", ""}, 例{"", "select 1;\nselect 2;"}, 例{"/a b/库.db", "-- c"}}) {
    const std::vector<std::string> 应 = {"-batch", "-noheader", "-separator", "\t", "-nullvalue",
                                         "NULL",   "--",        c.库址,       c.问辞};
    EXPECT_EQ(成串(内库::造内库问参(字(c.库址), 字(c.问辞))), 应);
    // The arguments may also be given one at a time, and both call forms must build the same list.
    EXPECT_EQ(成串(内库::造内库问参(字(c.库址))(字(c.问辞))), 应);
  }
  // Item 3 is the separator and must be one real tab, not a backslash followed by t.
  EXPECT_EQ(内库::造内库问参("P", "Q")[3].长度(), 1u);
}

class 以替身跑 : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* 名 : {"HC_STANDIN_OUT", "HC_STANDIN_ERR", "HC_STANDIN_EXIT", "HC_STANDIN_SIGNAL",
                           "HC_STANDIN_REPORT"}) {
      ::unsetenv(名);
    }
  }
  客户端测试::临时目录 目录;
  const std::string 替身 = 测试支持::试验程序("客户端替身");
};

TEST_F(以替身跑, 程序名即第零个参数) {
  ::setenv("HC_STANDIN_REPORT", 目录.下("报告").c_str(), 1);
  (void)内库::以内库程问(字(替身), "x.db", "select 1;");
  // The report includes argument zero, so the program path precedes the nine items.
  std::vector<std::string> 应 = {替身, "-batch", "-noheader", "-separator", "\t", "-nullvalue", "NULL", "--",
                                 "x.db", "select 1;"};
  EXPECT_EQ(客户端测试::读替身报告(目录.下("报告")).参, 应);
}

TEST_F(以替身跑, 库应即运行结果) {
  struct 例 {
    std::string 名, 出, 误;
    int 退, 信;
    bool 成;
  };
  const std::vector<例> 例们 = {
      {"行", "1\tNULL\n2\tx\n", "", 0, 0, true},
      {"错误", "", "Error: no such table: t\n", 1, 0, false},
      {"警告但成功", "1\n", "warning: x", 0, 0, true},
      {"部分输出后失败", "1\n", "Error\n", 3, 0, false},
      {"零字节", std::string("a\0b\n\0", 5), std::string("\0", 1), 0, 0, true},
      {"被信号杀死", "一半", "临死", 0, SIGKILL, false},
  };
  for (const auto& c : 例们) {
    客户端测试::写文件(目录.下("出"), c.出);
    客户端测试::写文件(目录.下("误"), c.误);
    ::setenv("HC_STANDIN_OUT", 目录.下("出").c_str(), 1);
    ::setenv("HC_STANDIN_ERR", 目录.下("误").c_str(), 1);
    ::setenv("HC_STANDIN_EXIT", std::to_string(c.退).c_str(), 1);
    // Removed when no signal is wanted, since a value set by an earlier row would otherwise still
    // apply.
    if (c.信) {
      ::setenv("HC_STANDIN_SIGNAL", std::to_string(c.信).c_str(), 1);
    } else {
      ::unsetenv("HC_STANDIN_SIGNAL");
    }
    const 库应 应 = 内库::以内库程问(字(替身), "x.db", "select 1;");
    EXPECT_EQ(库应成乎(应), c.成) << c.名;
    EXPECT_EQ(std::string(库应所得(应).视图()), c.出) << c.名;
    EXPECT_EQ(std::string(库应所误(应).视图()), c.误) << c.名;
  }
}

TEST(内库, 经真客户端) {
  const std::string 旧 = 客户端测试::原PATH();
  ::setenv("PATH", 客户端测试::真sqlite3PATH().c_str(), 1);
  const 库应 行 = 内库::内库问(":memory:", "select 1, null, 'a' || char(9) || 'b';");
  const 库应 错 = 内库::内库问(":memory:", "select * from 无此表;");
  const 库应 探 = 内库::内库可通乎(":memory:");
  客户端测试::临时目录 目录;
  // The directory is missing, so sqlite3 cannot create the file; in an existing directory it
  // would.
  const 库应 探缺 = 内库::内库可通乎(字(目录.下("无此目录/x.db")));
  ::setenv("PATH", 旧.c_str(), 1);

  EXPECT_TRUE(库应成乎(行));
  // The tab inside the value is not escaped, so three columns look like four fields.
  EXPECT_EQ(库应所得(行), 字符串("1\tNULL\ta\tb\n"));
  EXPECT_EQ(库应所误(行), 字符串(""));
  EXPECT_FALSE(库应成乎(错));
  EXPECT_EQ(库应所得(错), 字符串(""));
  EXPECT_NE(std::string(库应所误(错).视图()).find("无此表"), std::string::npos);
  EXPECT_TRUE(库应成乎(探));
  EXPECT_EQ(库应所得(探), 字符串("1\n"));
  EXPECT_FALSE(库应成乎(探缺));
  EXPECT_FALSE(库应所误(探缺).空吗());
}

}  // namespace
