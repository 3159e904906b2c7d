// 内库命令经真 sqlite3 跑：每条命令行都与以同一参数表直接跑 sqlite3 逐字节对照，
// 中文命令词与英文别名各跑一遍。另查本进程的标准输出早早关闭时不会挂住。
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/数据库连接/客户端测试.hpp"
#include "tests/测试支持/运行子程序.hpp"

namespace {

using 客户端测试::临时目录;

// Compares the program's SQLite commands with sqlite3 itself, run on the same arguments. The
// fixture has sqlite3 build a small database in a temporary directory that is also the working
// directory, so relative paths resolve alike on both sides. The table tests expand path
// placeholders and run each row under the Chinese word and the English alias. A last test closes
// the output early and checks that the run still ends.
std::vector<std::string> sqlite3参数(const std::string& 库址, const std::string& 问辞) {
  return {"sqlite3", "-batch", "-noheader", "-separator", "\t", "-nullvalue", "NULL", "--", 库址, 问辞};
}

class 内库命令 : public ::testing::Test {
 protected:
  void SetUp() override {
    选项.环境["PATH"] = 客户端测试::真sqlite3PATH();
    选项.工作目录 = 目录.路径();
    // 库文件由 sqlite3 自己造。
    const auto r = 测试支持::运行子程序(
        sqlite3参数(库,
                    "create table 样 (编号 integer primary key, 名 text, 值 real, 备 text);"
                    "insert into 样 values (1, '北京', 1.5, null), (2, 'a' || char(9) || 'b', null, 'x'),"
                    " (3, '两' || char(10) || '行', -2, ''), (4, '-', 0, 'NULL');"),
        选项);
    // Fatal on purpose: without this table the query rows below would prove nothing.
    ASSERT_EQ(r.退出码, 0) << r.错误输出;
    客户端测试::写文件(目录.下("非库.db"), "这不是一个数据库文件，只是一些字。\n");
  }

  临时目录 目录;
  // Declared after 目录 because its initialiser uses it, and members are constructed in declaration
  // order.
  const std::string 库 = 目录.下("样.db");
  测试支持::子程序选项 选项;
};

TEST_F(内库命令, 客户端接受选项终止符) {
  // 3.42 以前的 sqlite3 不认 "--"，下面的对照就全无意义。
  const auto r = 测试支持::运行子程序(sqlite3参数(":memory:", "select 1;"), 选项);
  ASSERT_EQ(r.退出码, 0) << "PATH 上的 sqlite3 须 3.42 起：" << r.错误输出;
  EXPECT_EQ(r.标准输出, "1\n");
}

struct 问例 {
  std::string 名;
  std::string 库址;  // "@" 换成测试库的绝对路径，"@@" 换成临时目录本身
  std::string 问辞;
  bool 成;
  // Left empty in rows where the exact text is not fixed and agreement with sqlite3 is enough.
  std::optional<std::string> 出;  // 有则也查内容
};

std::string 换库址(const std::string& 库址, const std::string& 库, const std::string& 目录) {
  if (库址 == "@") return 库;
  if (库址 == "@@") return 目录;
  // Cutting two characters keeps the slash, so @@/x.db becomes the directory followed by /x.db.
  // Paths without a placeholder pass through unchanged.
  if (库址.rfind("@@/", 0) == 0) return 目录 + 库址.substr(2);
  return 库址;
}

TEST_F(内库命令, 问与真客户端一致) {
  // Output before an error must survive: select 1; selec 2; select 3; fails but still prints 1.
  const std::vector<问例> 例 = {
      {"行、NULL、值里的制表与换行", "@", "select * from 样 order by 编号;", true,
       "1\t北京\t1.5\tNULL\n2\ta\tb\tNULL\tx\n3\t两\n行\t-2.0\t\n4\t-\t0.0\tNULL\n"},
      {"多句", "@", "select count(*) from 样; select 名 from 样 where 编号 = 1;", true, "4\n北京\n"},
      {"问辞里换行", "@", "select\n  编号,\n  备\nfrom 样\nwhere 编号 < 3\norder by 编号;", true, "1\tNULL\n2\tx\n"},
      {"写后读", ":memory:", "create table u(a); insert into u values (1), (null); select a from u;", true,
       "1\nNULL\n"},
      {"相对库址", "样.db", "select 名 from 样 where 编号 = 1;", true, "北京\n"},
      {"SQL 错误", "@", "selec 1;", false, std::nullopt},
      {"错误在中间", "@", "select 1; selec 2; select 3;", false, "1\n"},
      {"缺表", "@", "select * from 无此表;", false, ""},
      {"缺库文件", "@@/无此目录/x.db", "select 1;", false, ""},
      {"目录当库", "@@", "select 1;", false, ""},
      {"不是库的文件", "非库.db", "select 1;", false, ""},
      {"空问辞", "@", "", true, ""},
      {"空库址", "", "select 1;", true, "1\n"},
      {"以 - 开头的库址", "-新.db", "select 1;", true, "1\n"},
      {"以 - 开头的问辞", "@", "-- 注释\nselect 2;", true, "2\n"},
      {"像选项的问辞", "@", "-version", false, ""},
      {"BLOB", ":memory:", "select x'410042', 'z';", true, std::nullopt},
  };
  for (const auto& c : 例) {
    const std::string 库址 = 换库址(c.库址, 库, 目录.路径());
    for (const char* 词 : {"内库", "sqlite"}) {
      const std::string 说明 = std::string(词) + "：" + c.名;
      const auto 直 = 客户端测试::对照({词, 库址, c.问辞}, sqlite3参数(库址, c.问辞), 选项, 说明);
      // Agreement alone would not notice both sides going wrong in the same way, so each row also
      // states the outcome.
      EXPECT_EQ(直.退出码 == 0, c.成) << 说明 << "：" << 直.错误输出;
      if (c.出) {
        EXPECT_EQ(直.标准输出, *c.出) << 说明;
      }
    }
  }
}

TEST_F(内库命令, 探测与真客户端一致) {
  const std::vector<问例> 例 = {
      {"可通", "@", "", true, "1\n"},
      {"相对库址", "样.db", "", true, "1\n"},
      {"空库址", "", "", true, "1\n"},
      {"以 - 开头的库址", "-探.db", "", true, "1\n"},
      {"缺库文件", "@@/无此目录/x.db", "", false, ""},
      {"目录当库", "@@", "", false, ""},
      {"不是库的文件", "非库.db", "", false, ""},
  };
  for (const auto& c : 例) {
    const std::string 库址 = 换库址(c.库址, 库, 目录.路径());
    for (const char* 词 : {"试内库", "sqlite-test"}) {
      const std::string 说明 = std::string(词) + "：" + c.名;
      // The probe takes no query and is compared with a run of select 1;, which is why success
      // prints 1.
      const auto 直 = 客户端测试::对照({词, 库址}, sqlite3参数(库址, "select 1;"), 选项, 说明);
      EXPECT_EQ(直.退出码 == 0, c.成) << 说明 << "：" << 直.错误输出;
      if (c.出) {
        EXPECT_EQ(直.标准输出, *c.出) << 说明;
      }
    }
  }
}

TEST_F(内库命令, 标准输出早早关闭也不挂住) {
  // 约 40 MB 的结果；读的一方只要 10 字节就走，或者标准输出根本没开。
  const std::string 问辞 =
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000000) "
      "select x, 'abcdefghijklmnop' from c;";
  struct 例 {
    std::string 名;
    std::string 脚本;
    std::string 出;
  };
  // After sh -c and the script, the next words become $0 and $1, so the program path and query
  // need no quoting of their own. The exit status is that of head or echo, the last command, not
  // that of the database command.
  const std::vector<例> 例们 = {
      {"读者只取 10 字节", "\"$0\" 内库 :memory: \"$1\" | head -c 10", "1\tabcdefgh"},
      {"标准输出已关", "\"$0\" 内库 :memory: \"$1\" >&-; echo 完", "完\n"},
  };
  for (const auto& c : 例们) {
    测试支持::子程序选项 限时 = 选项;
    // Turns a hang into a failed check instead of blocking the whole test run.
    限时.超时秒数 = 120;
    const auto r = 测试支持::运行子程序({"/bin/sh", "-c", c.脚本, 测试支持::主程序(), 问辞}, 限时);
    EXPECT_EQ(r.信号, 0) << c.名 << "：超时被杀即挂住了";
    EXPECT_EQ(r.退出码, 0) << c.名;
    EXPECT_EQ(r.标准输出, c.出) << c.名;
  }
}

}  // namespace
