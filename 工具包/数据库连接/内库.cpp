/*
 * Builds the fixed sqlite3 argument list and runs the client once per query: 内库可通乎 goes through
 * 内库问 to 以内库程问, which passes the list from 造内库问参 to 获取输出.
 */
#include "工具包/数据库连接/内库.hpp"

#include "标准库/数据结构/字符串术.hpp"

namespace 工具包::数据库连接::内库 {

void 模块初始化() {}

namespace 实现 {

std::vector<字符串> 造内库问参(const 字符串& 库址, const 字符串& 问辞) {
  const 字符串 制表 = 标准库::数据结构::字符串术::字节转字符串(9);
  return {"-batch", "-noheader", "-separator", 制表, "-nullvalue", "NULL", "--", 库址, 问辞};
}

库应::库应 以内库程问(const 字符串& 程序, const 字符串& 库址, const 字符串& 问辞) {
  return 标准库::操作系统::子进程::获取输出(程序, 造内库问参(库址, 问辞));
}

库应::库应 内库问(const 字符串& 库址, const 字符串& 问辞) { return 以内库程问("sqlite3", 库址, 问辞); }

库应::库应 内库可通乎(const 字符串& 库址) { return 内库问(库址, "select 1;"); }

}  // namespace 实现

}  // namespace 工具包::数据库连接::内库
