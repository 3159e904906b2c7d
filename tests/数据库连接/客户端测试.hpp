// 数据库客户端测试的共用件：临时目录、客户端替身的目录与报告、PATH 前置、
// 测试套件起的 PostgreSQL 的连接环境，以及“经 hc数据库”与“直接跑客户端”的逐字节对照。
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/测试支持/临时目录.hpp"
#include "tests/测试支持/运行子程序.hpp"
#include "运行时支持库/原生/字符串.hpp"

namespace 客户端测试 {

namespace fs = std::filesystem;

// 测试结束即整个删掉的临时目录。
using 临时目录 = 测试支持::临时目录;

// Binary mode and an explicit length keep the bytes exactly as given, and old contents are
// dropped.
inline void 写文件(const std::string& 路径, const std::string& 内容) {
  std::ofstream f(路径, std::ios::binary | std::ios::trunc);
  f.write(内容.data(), static_cast<std::streamsize>(内容.size()));
  if (!f) throw std::runtime_error("写不了 " + 路径);
}

// A file that can't be opened reads as empty instead of throwing, so 读替身报告 on a missing report
// yields one with every field empty.
inline std::string 读文件(const std::string& 路径) {
  std::ifstream f(路径, std::ios::binary);
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// 把不可见字节写成 \xNN，供断言消息用。
inline std::string 可见(const std::string& s) {
  std::string r;
  for (const unsigned char c : s) {
    if (c == '\n') {
      r += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      r += b;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// 字符串列表与文字之间的互转，供断言用。
inline std::vector<std::string> 成串(const std::vector<字符串>& 表) {
  std::vector<std::string> r;
  for (const auto& s : 表) r.emplace_back(s.视图());
  return r;
}
inline 字符串 字(const std::string& s) { return 字符串::复制(s); }

// The fallback list is used only when PATH is not set at all; a PATH that is set but empty is
// returned as empty.
inline std::string 原PATH() {
  const char* p = std::getenv("PATH");
  return p ? p : "/usr/local/bin:/usr/bin:/bin";
}

// 把目录放在 PATH 最前。
inline std::string 前置PATH(const std::string& 目录) { return 目录.empty() ? 原PATH() : 目录 + ":" + 原PATH(); }

// 真 sqlite3（3.42 起）在最前的 PATH。
inline std::string 真sqlite3PATH() { return 前置PATH(测试支持::sqlite3目录()); }

// 一个临时目录，内有名为 sqlite3 与 psql 的替身（链接到同一个程序）。
class 替身目录 {
 public:
  替身目录() {
    const std::string 程序 = 测试支持::试验程序("客户端替身");
    fs::create_symlink(程序, 目录_.下("sqlite3"));
    fs::create_symlink(程序, 目录_.下("psql"));
  }
  const std::string& 路径() const { return 目录_.路径(); }
  std::string PATH() const { return 前置PATH(目录_.路径()); }

 private:
  临时目录 目录_;
};

// 替身报告：各键的值，依出现的次序。
struct 替身报告 {
  std::vector<std::string> 参;
  std::string 目录;
  std::string 输入;
  std::string 输入设备;
  std::vector<std::string> 环境;
};

inline std::string 反转义(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      r += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 't') {
      r += '\t';
    } else if (c == 'n') {
      r += '\n';
    } else if (c == 'x' && i + 2 < s.size()) {
      r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      r += c;
    }
  }
  return r;
}

inline 替身报告 读替身报告(const std::string& 路径) {
  替身报告 报;
  std::istringstream 行们(读文件(路径));
  std::string 行;
  while (std::getline(行们, 行)) {
    // Splitting at the first tab and at newlines works because values arrive escaped. Unescaping
    // must therefore come after both splits.
    const auto 制表 = 行.find('\t');
    if (制表 == std::string::npos) continue;
    const std::string 键 = 行.substr(0, 制表);
    const std::string 值 = 反转义(行.substr(制表 + 1));
    // Repeated 参 and 环境 lines accumulate in order; for the other keys a later line replaces an
    // earlier one.
    if (键 == "参") 报.参.push_back(值);
    if (键 == "目录") 报.目录 = 值;
    if (键 == "输入") 报.输入 = 值;
    if (键 == "输入设备") 报.输入设备 = 值;
    if (键 == "环境") 报.环境.push_back(值);
  }
  return 报;
}

// 测试套件起的 PostgreSQL（ctest 夹具 pg）写下的连接环境：PGHOST、PGPORT、PGUSER、
// PGDATABASE、PGPASSFILE。没有就抛出：夹具没起来，外库测试不能悄悄跳过。
inline std::map<std::string, std::string> pg环境() {
  const std::string 路径 = std::string(HC_BINARY_DIR) + "/pg/pg.env";
  std::ifstream f(路径);
  if (!f) throw std::runtime_error("没有 " + 路径 + "：PostgreSQL 夹具未起（经 ctest 跑，夹具 pg）");
  std::map<std::string, std::string> 环境;
  std::string 行;
  while (std::getline(f, 行)) {
    // Only the first "=" separates name from value, so a value may itself contain one. Lines
    // without "=" are skipped.
    const auto 等号 = 行.find('=');
    if (等号 != std::string::npos) 环境[行.substr(0, 等号)] = 行.substr(等号 + 1);
  }
  // All five names must be present, since a missing one would let the client fall back to its own
  // default and perhaps reach another server.
  for (const char* 名 : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSFILE"}) {
    if (环境.count(名) == 0) throw std::runtime_error(路径 + " 缺 " + 名);
  }
  return 环境;
}

// 经 hc数据库 跑一条命令行，再以同一参数表直接跑客户端，逐字节对照：标准输出相同；
// 标准错误是客户端的加一个换行（客户端什么也没写时什么也没有）；客户端以 0 结束则状态 0，否则 1。
// 返回直接跑的结果，供调用者再查内容。
inline 测试支持::子程序结果 对照(const std::vector<std::string>& 命令行, const std::vector<std::string>& 客户端参数,
                                 const 测试支持::子程序选项& 选项, const std::string& 说明) {
  std::vector<std::string> 经 = {测试支持::主程序()};
  经.insert(经.end(), 命令行.begin(), 命令行.end());
  // The command really runs twice, client first and program second, in the same environment. A
  // query with lasting effects would find them already there on the second run, so the write test
  // uses a temporary table, which ends with its session.
  const auto 直 = 测试支持::运行子程序(客户端参数, 选项);
  const auto 我 = 测试支持::运行子程序(经, 选项);
  // Checked apart from the exit status, so that death by signal is not mistaken for an ordinary
  // failure.
  EXPECT_EQ(直.信号, 0) << 说明;
  EXPECT_EQ(我.信号, 0) << 说明;
  EXPECT_EQ(我.标准输出, 直.标准输出) << 说明 << "\n我：" << 可见(我.标准输出) << "\n直：" << 可见(直.标准输出);
  // The newline is added to whatever the client wrote, even if that already ends in one: "E\n"
  // must arrive as "E\n\n".
  EXPECT_EQ(我.错误输出, 直.错误输出.empty() ? "" : 直.错误输出 + "\n")
      << 说明 << "\n我：" << 可见(我.错误输出) << "\n直：" << 可见(直.错误输出);
  // Every non-zero client status folds to 1, so a client exit of 2 is expected as 1.
  EXPECT_EQ(我.退出码, 直.退出码 == 0 ? 0 : 1) << 说明;
  return 直;
}

}  // namespace 客户端测试
