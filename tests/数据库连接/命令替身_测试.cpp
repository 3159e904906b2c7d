// 真客户端显示不了的：hc数据库 交给客户端的确切参数向量（第 0 个也在内）、空的标准输入、
// 继承的环境与工作目录、客户端写的零字节、被信号杀死，以及客户端不在搜索路径上。
// 这些由 PATH 最前的替身来看。
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/数据库连接/客户端测试.hpp"
#include "tests/测试支持/运行子程序.hpp"

// Puts substitute clients on PATH to observe what the program hands to sqlite3 and psql. A run
// leaves a report with the arguments, input, directory and environment received, which the first
// two tests compare with what they expect. Further variables make the substitute emit chosen
// bytes, exit with a chosen status or die by a signal, so the third test can check how results are
// passed on. The last test replaces PATH so that starting the client fails.
extern char** environ;

namespace {

using 客户端测试::临时目录;
using 客户端测试::替身目录;

// Ten entries starting with the bare name sqlite3: argument zero must be the name, not the path
// found through PATH.
std::vector<std::string> 内库参(const std::string& 库址, const std::string& 问辞) {
  return {"sqlite3", "-batch", "-noheader", "-separator", "\t", "-nullvalue", "NULL", "--", 库址, 问辞};
}
// Nine entries; values are attached with an equals sign, so --help given as a query remains a
// query.
std::vector<std::string> 外库参(const std::string& 通辞, const std::string& 问辞) {
  return {"psql",      "--no-psqlrc", "--set=ON_ERROR_STOP=1", "--tuples-only",     "--no-align",
          "--field-separator=\t",     "--pset=null=NULL",      "--dbname=" + 通辞, "--command=" + 问辞};
}

std::vector<std::string> 加主程序(const std::vector<std::string>& 命令行) {
  std::vector<std::string> r = {测试支持::主程序()};
  r.insert(r.end(), 命令行.begin(), 命令行.end());
  return r;
}

class 命令替身 : public ::testing::Test {
 protected:
  void SetUp() override {
    选项.环境["PATH"] = 替身.PATH();
    选项.环境["HC_STANDIN_REPORT"] = 报告;
  }
  替身目录 替身;
  临时目录 目录;
  // Uses 目录 and so must be declared after it.
  const std::string 报告 = 目录.下("报告");
  测试支持::子程序选项 选项;
};

TEST_F(命令替身, 参数向量逐字节) {
  struct 例 {
    std::vector<std::string> 命令行;
    std::vector<std::string> 参数向量;
  };
  const std::string 多句 = "select 1;\nselect '\t';\n";
  const std::string 连接串 = "host=127.0.0.1 port=1 user=postgres dbname=postgres";
  // The probe commands carry no query, so their expected vectors contain select 1; instead.
  const std::vector<例> 例们 = {
      {{"内库", "x.db", "select 1;"}, 内库参("x.db", "select 1;")},
      {{"sqlite", "x.db", "select 1;"}, 内库参("x.db", "select 1;")},
      {{"内库", "-x.db", ""}, 内库参("-x.db", "")},
      {{"sqlite", "", "-- c"}, 内库参("", "-- c")},
      {{"内库", "/a b/库.db", 多句}, 内库参("/a b/库.db", 多句)},
      {{"试内库", "x.db"}, 内库参("x.db", "select 1;")},
      {{"sqlite-test", "-"}, 内库参("-", "select 1;")},
      {{"试内库", ""}, 内库参("", "select 1;")},
      {{"外库", 连接串, "select 1;"}, 外库参(连接串, "select 1;")},
      {{"postgres", 连接串, "select 1;"}, 外库参(连接串, "select 1;")},
      {{"外库", "", ""}, 外库参("", "")},
      {{"postgres", "-d", "--help"}, 外库参("-d", "--help")},
      {{"外库", "库 名", 多句}, 外库参("库 名", 多句)},
      {{"试外库", 连接串}, 外库参(连接串, "select 1;")},
      {{"postgres-test", ""}, 外库参("", "select 1;")},
      {{"试外库", "-h"}, 外库参("-h", "select 1;")},
  };
  for (const auto& c : 例们) {
    std::string 说明;
    for (const auto& a : c.命令行) 说明 += "[" + 客户端测试::可见(a) + "]";
    // Without this, a command that started no client could pass on the report left by the previous
    // row.
    std::filesystem::remove(报告);
    const auto r = 测试支持::运行子程序(加主程序(c.命令行), 选项);
    EXPECT_EQ(r.退出码, 0) << 说明 << r.错误输出;
    EXPECT_EQ(r.错误输出, "") << 说明;
    EXPECT_EQ(客户端测试::读替身报告(报告).参, c.参数向量) << 说明;
  }
}

TEST_F(命令替身, 标准输入为空且环境与工作目录继承) {
  const std::string 子目录 = 目录.下("工作 目录");
  std::filesystem::create_directory(子目录);
  选项.工作目录 = 子目录;
  // This goes to the program itself. The client must meet end of file on the null device, so none
  // of this text may reach it.
  选项.标准输入 = "客户端不该读到这些\n";
  选项.环境["HC_探针"] = "值 里\t有制表";
  for (const std::vector<std::string>& 命令行 :
       {std::vector<std::string>{"内库", "相对.db", "select 1;"}, {"试内库", "相对.db"},
        {"外库", "postgres", "select 1;"}, {"试外库", "postgres"}}) {
    const std::string 说明 = 命令行[0];
    std::filesystem::remove(报告);
    const auto r = 测试支持::运行子程序(加主程序(命令行), 选项);
    EXPECT_EQ(r.退出码, 0) << 说明 << r.错误输出;
    const auto 报 = 客户端测试::读替身报告(报告);
    EXPECT_EQ(报.输入, "文件尾") << 说明;
    EXPECT_EQ(报.输入设备, "空设备") << 说明;
    EXPECT_EQ(报.目录, 子目录) << 说明;
    // 环境原样继承：正是 hc数据库 得到的那一份，一项不多，一项不少。
    std::vector<std::string> 给的 = 报.环境;
    // Built from the test process's own variables with 选项.环境 laid over them, so the changed PATH
    // replaces the inherited one instead of appearing twice.
    std::vector<std::string> 应有;
    {
      std::map<std::string, std::string> 表;
      for (char** e = environ; *e != nullptr; ++e) {
        const std::string s = *e;
        const auto 等 = s.find('=');
        if (等 != std::string::npos) 表[s.substr(0, 等)] = s.substr(等 + 1);
      }
      // Dereferencing needs a value in each entry; this test stores no empty optional, unlike the
      // next one.
      for (const auto& [名, 值] : 选项.环境) 表[名] = *值;
      for (const auto& [名, 值] : 表) 应有.push_back(名 + "=" + 值);
    }
    std::sort(给的.begin(), 给的.end());
    EXPECT_EQ(给的, 应有) << 说明;
  }
}

TEST_F(命令替身, 客户端的输出与状态原样转交) {
  struct 例 {
    std::string 名;
    std::string 出, 误;
    int 退 = 0;
    int 信 = 0;
    // Status expected from the program, not the client: 0 only if the client exits with 0, and 1
    // for other statuses or a signal, so 3 and 255 both become 1.
    int 状态;
  };
  // Length 7 keeps both zero bytes: A, zero, B, tab, C, zero, newline.
  const std::string 零字节行 = std::string("A\0B\tC\0\n", 7) + "第二行\n";
  const std::vector<例> 例们 = {
      {"一位数与换行", "1\n", "", 0, 0, 0},
      {"只有错误、无行尾", "", "Error: x", 1, 0, 1},
      {"错误已有行尾", "", "Error: x\n", 1, 0, 1},
      {"警告但成功", "1\n", "warning\n", 0, 0, 0},
      {"两路皆空而失败", "", "", 1, 0, 1},
      {"零字节照样传下去", 零字节行, std::string("E\0F", 3), 0, 0, 0},
      {"状态 3", "部分\n", "坏了\n", 3, 0, 1},
      {"状态 255", "", "", 255, 0, 1},
      {"被信号杀死", "写了一半", "临死", 0, SIGKILL, 1},
      {"被信号杀死且无输出", "", "", 0, SIGTERM, 1},
  };
  客户端测试::写文件(目录.下("出"), "");
  for (const auto& c : 例们) {
    客户端测试::写文件(目录.下("出"), c.出);
    客户端测试::写文件(目录.下("误"), c.误);
    选项.环境["HC_STANDIN_OUT"] = 目录.下("出");
    选项.环境["HC_STANDIN_ERR"] = 目录.下("误");
    选项.环境["HC_STANDIN_EXIT"] = std::to_string(c.退);
    // An empty optional stands for no signal, so the setting of an earlier row does not carry
    // over.
    选项.环境["HC_STANDIN_SIGNAL"] = c.信 ? std::optional<std::string>(std::to_string(c.信)) : std::nullopt;
    for (const std::vector<std::string>& 命令行 :
         {std::vector<std::string>{"内库", "x.db", "select 1;"}, {"sqlite-test", "x.db"},
          {"postgres", "d", "select 1;"}, {"试外库", "d"}}) {
      const std::string 说明 = c.名 + "：" + 命令行[0];
      const auto r = 测试支持::运行子程序(加主程序(命令行), 选项);
      EXPECT_EQ(r.信号, 0) << 说明;
      EXPECT_EQ(r.退出码, c.状态) << 说明;
      EXPECT_EQ(r.标准输出, c.出) << 说明 << "：" << 客户端测试::可见(r.标准输出);
      // One newline is added to non-empty error text even if it already ends in one, so a trailing
      // newline becomes two; empty text stays empty.
      EXPECT_EQ(r.错误输出, c.误.empty() ? "" : c.误 + "\n") << 说明 << "：" << 客户端测试::可见(r.错误输出);
    }
  }
}

TEST_F(命令替身, 客户端不在搜索路径上) {
  临时目录 空目录;
  临时目录 不可执行;
  for (const char* 名 : {"sqlite3", "psql"}) {
    // The file exists but gets mode 0644, so the search finds it and cannot execute it, which must
    // give a different message from a missing file.
    客户端测试::写文件(不可执行.下(名), "#!/bin/sh\necho 不该跑\n");
    ::chmod(不可执行.下(名).c_str(), 0644);
  }
  struct 例 {
    std::string PATH;
    std::string 错误文字;
  };
  for (const 例& p : {例{空目录.路径(), "No such file or directory"}, 例{不可执行.路径(), "Permission denied"}}) {
    选项.环境["PATH"] = p.PATH;
    for (const std::vector<std::string>& 命令行 :
         {std::vector<std::string>{"内库", "x.db", "select 1;"}, {"sqlite", "x.db", "select 1;"},
          {"试内库", "x.db"}, {"sqlite-test", "x.db"}, {"外库", "d", "select 1;"},
          {"postgres", "d", "select 1;"}, {"试外库", "d"}, {"postgres-test", "d"}}) {
      // Derives the client from the command word. Words containing 库 are told apart by 内, so 试内库
      // gives sqlite3 and 试外库 gives psql; the English aliases go by the prefix sqlite, which also
      // covers sqlite-test.
      const std::string 程序 = 命令行[0].find("库") != std::string::npos
                                   ? (命令行[0].find("内") != std::string::npos ? "sqlite3" : "psql")
                                   : (命令行[0].rfind("sqlite", 0) == 0 ? "sqlite3" : "psql");
      const std::string 说明 = 命令行[0] + "，" + p.错误文字;
      const auto r = 测试支持::运行子程序(加主程序(命令行), 选项);
      EXPECT_EQ(r.退出码, 1) << 说明;
      EXPECT_EQ(r.标准输出, "") << 说明;
      // The client is named as it was searched for, without a path, and the system's reason
      // follows it.
      EXPECT_EQ(r.错误输出, "派生子进程失败： " + 程序 + ": " + p.错误文字 + "\n派生子进程失败\n") << 说明;
    }
  }
}

}  // namespace
