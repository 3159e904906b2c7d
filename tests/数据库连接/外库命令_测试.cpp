// 外库命令经真 psql 与测试套件起的 PostgreSQL 跑（ctest 夹具 pg）：每条命令行都与以同一参数表
// 直接跑 psql 逐字节对照，中文命令词与英文别名各跑一遍；连接环境（PGHOST 等五个）两边都给。
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/数据库连接/客户端测试.hpp"
#include "tests/测试支持/运行子程序.hpp"

namespace {

// Builds the reference command line that 对照 runs directly, so it must stay the argument list the
// program under test hands to psql. Both texts are joined to their option with "=", which keeps a
// value such as "-h" or "--help" from being read as an option of its own. An empty 通辞 gives a bare
// "--dbname=", and the connection then comes from the PG variables.
std::vector<std::string> psql参数(const std::string& 通辞, const std::string& 问辞) {
  return {"psql",      "--no-psqlrc", "--set=ON_ERROR_STOP=1", "--tuples-only",     "--no-align",
          "--field-separator=\t",     "--pset=null=NULL",      "--dbname=" + 通辞, "--command=" + 问辞};
}

// 127.0.0.1 上一个刚刚还空着、现已没人听的端口：连上去即被拒。
int 闭口端口() {
  // The address is zero-initialised, so bind sees port 0 and the kernel picks a free one, which
  // getsockname then reads back. listen is not called, and the socket is closed before the number
  // is used.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in 址{};
  址.sin_family = AF_INET;
  址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t 长 = sizeof 址;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&址), sizeof 址) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&址), &长) != 0) {
    throw std::runtime_error("取不到空闲端口");
  }
  ::close(s);
  // The kernel stores the port in network byte order; callers paste it into a connection string as
  // a decimal number.
  return ntohs(址.sin_port);
}

class 外库命令 : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [名, 值] : 客户端测试::pg环境()) 选项.环境[名] = 值;
    // pg环境 throws when PGPORT is absent, so the optional dereferenced here holds a value.
    端口 = *选项.环境["PGPORT"];
    选项.环境["PATH"] = 客户端测试::原PATH();
    选项.工作目录 = 目录.路径();
  }
  客户端测试::临时目录 目录;
  测试支持::子程序选项 选项;
  std::string 端口;
};

// One row of a table: 成 says whether psql itself should exit with 0, and 出 is its exact standard
// output. With 出 left as nullopt the output is not checked against a text, only compared between
// the two runs.
struct 问例 {
  std::string 名;
  std::string 通辞;  // "@串" 换成完整的连接串，"@拒" 换成一个被拒的连接串
  std::string 问辞;
  bool 成;
  std::optional<std::string> 出;
};

TEST_F(外库命令, 问与真客户端一致) {
  const std::string 串 = "host=127.0.0.1 port=" + 端口 + " user=postgres dbname=postgres";
  const std::string 拒 = "host=127.0.0.1 port=" + std::to_string(闭口端口()) + " user=postgres dbname=postgres";
  const std::vector<问例> 例 = {
      {"行、NULL、值里的制表与换行", "",
       "select * from (values (1, 'a' || chr(9) || 'b', null), (2, '两' || chr(10) || '行', '-')) v(a, b, c) "
       "order by a;",
       true, "1\ta\tb\tNULL\n2\t两\n行\t-\n"},
      {"连接串", "@串", "select 'NULL', null, '';", true, "NULL\tNULL\t\n"},
      {"库名", "postgres", "select current_database();", true, "postgres\n"},
      {"URI", "postgresql://postgres@127.0.0.1:" + 端口 + "/postgres", "select 7;", true, "7\n"},
      {"多句", "", "select 1; select 'b';", true, std::nullopt},
      {"写后读", "", "create temp table t (a int, b text); insert into t values (1, 'x'), (null, null); "
                     "select * from t order by a;",
       true, std::nullopt},
      {"问辞里换行", "", "select\n  1 as a,\n  2\n;", true, "1\t2\n"},
      {"以 - 开头的问辞", "", "-- 注释\nselect 2;", true, "2\n"},
      {"像选项的问辞", "", "--help", true, ""},
      {"空问辞", "", "", true, ""},
      {"SQL 错误", "", "selec 1;", false, ""},
      {"错误之后不再执行", "", "select 1; select 1/0; select 3;", false, "1\n"},
      {"缺表", "", "select * from 无此表;", false, ""},
      {"缺库", "无此库", "select 1;", false, ""},
      {"以 - 开头的通辞", "-h", "select 1;", false, ""},
      {"登录失败", "host=127.0.0.1 port=" + 端口 + " user=无此人 dbname=postgres", "select 1;", false, ""},
      {"连接被拒", "@拒", "select 1;", false, ""},
  };
  for (const auto& c : 例) {
    // The table holds only the markers for these two strings; they are replaced here, before
    // either command line is built, so both runs get the same text.
    const std::string 通辞 = c.通辞 == "@串" ? 串 : c.通辞 == "@拒" ? 拒 : c.通辞;
    for (const char* 词 : {"外库", "postgres"}) {
      const std::string 说明 = std::string(词) + "：" + c.名;
      // 对照 checks the program against psql and returns psql's own result. The checks below
      // therefore test the reference: without them, two runs failing in the same way would pass.
      // In the 1/0 row, for example, psql must print "1\n" and still exit non-zero.
      const auto 直 = 客户端测试::对照({词, 通辞, c.问辞}, psql参数(通辞, c.问辞), 选项, 说明);
      EXPECT_EQ(直.退出码 == 0, c.成) << 说明 << "：" << 直.错误输出;
      if (c.出) {
        EXPECT_EQ(直.标准输出, *c.出) << 说明;
      }
    }
  }
}

TEST_F(外库命令, 探测与真客户端一致) {
  // 问辞 stays empty in these rows because the probe takes no query. The reference run supplies
  // "select 1;" itself, hence "1\n" on success.
  const std::vector<问例> 例 = {
      {"靠环境", "", "", true, "1\n"},
      {"连接串", "host=127.0.0.1 port=" + 端口 + " user=postgres dbname=postgres", "", true, "1\n"},
      {"缺库", "无此库", "", false, ""},
      {"连接被拒", "host=127.0.0.1 port=" + std::to_string(闭口端口()), "", false, ""},
  };
  for (const auto& c : 例) {
    for (const char* 词 : {"试外库", "postgres-test"}) {
      const std::string 说明 = std::string(词) + "：" + c.名;
      const auto 直 = 客户端测试::对照({词, c.通辞}, psql参数(c.通辞, "select 1;"), 选项, 说明);
      EXPECT_EQ(直.退出码 == 0, c.成) << 说明 << "：" << 直.错误输出;
      if (c.出) {
        EXPECT_EQ(直.标准输出, *c.出) << 说明;
      }
    }
  }
}

}  // namespace
