// 外库：八项参数表逐字节（选项与值接成一个参数）；以给定程序跑时库应原样即运行结果。
// 经真 psql 与服务器的对照在前端的外库命令测试里。
#include "工具包/数据库连接/外库.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/数据库连接/客户端测试.hpp"
#include "工具包/数据库连接/库应.hpp"

namespace {

namespace 外库 = 工具包::数据库连接::外库;
using namespace 工具包::数据库连接::库应;

using 客户端测试::成串;
using 客户端测试::字;

// Checks the argument list for psql and that running a given program hands back its output, error
// text and failure unchanged. The second test steers a substitute program through environment
// variables and clears them right after the run, before any check.
TEST(外库, 造外库问参) {
  struct 例 {
    std::string 通辞, 问辞;
  };
  for (const 例& c : {例{"postgres", "select 1;"}, 例{"", ""}, 例{"host=127.0.0.1 port=5432 user=u dbname=d", "a\nb"},
                      例{"-h", "--help"}}) {
    // Each value is joined to its option by an equals sign, so input such as -h or --help stays a
    // value.
    const std::vector<std::string> 应 = {"--no-psqlrc",         "--set=ON_ERROR_STOP=1", "--tuples-only",
                                         "--no-align",          "--field-separator=\t",  "--pset=null=NULL",
                                         "--dbname=" + c.通辞, "--command=" + c.问辞};
    EXPECT_EQ(成串(外库::造外库问参(字(c.通辞), 字(c.问辞))), 应);
    EXPECT_EQ(成串(外库::造外库问参(字(c.通辞))(字(c.问辞))), 应);
  }
}

TEST(外库, 以给定程序跑) {
  客户端测试::临时目录 目录;
  const std::string 替身 = 测试支持::试验程序("客户端替身");
  // The explicit length 5 covers 1, tab, zero byte, x and newline; without it the text would end
  // at the zero byte.
  客户端测试::写文件(目录.下("出"), std::string("1\t\0x\n", 5));
  客户端测试::写文件(目录.下("误"), "psql: warning\n");
  ::setenv("HC_STANDIN_REPORT", 目录.下("报告").c_str(), 1);
  ::setenv("HC_STANDIN_OUT", 目录.下("出").c_str(), 1);
  ::setenv("HC_STANDIN_ERR", 目录.下("误").c_str(), 1);
  ::setenv("HC_STANDIN_EXIT", "2", 1);
  const 库应 应 = 外库::以外库程问(字(替身), "d", "select 1;");
  for (const char* 名 : {"HC_STANDIN_REPORT", "HC_STANDIN_OUT", "HC_STANDIN_ERR", "HC_STANDIN_EXIT"}) ::unsetenv(名);

  const std::vector<std::string> 参 = {替身,          "--no-psqlrc",          "--set=ON_ERROR_STOP=1",
                                       "--tuples-only", "--no-align",           "--field-separator=\t",
                                       "--pset=null=NULL", "--dbname=d",        "--command=select 1;"};
  EXPECT_EQ(客户端测试::读替身报告(目录.下("报告")).参, 参);
  // Exit status 2 is a failure, yet both outputs must still arrive in full.
  EXPECT_FALSE(库应成乎(应));
  EXPECT_EQ(std::string(库应所得(应).视图()), std::string("1\t\0x\n", 5));
  EXPECT_EQ(std::string(库应所误(应).视图()), "psql: warning\n");
}

}  // namespace
