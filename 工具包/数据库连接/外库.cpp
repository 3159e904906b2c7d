/*
 * Runs psql once per query and returns its captured output: 外库可通乎 goes through 外库问 to 以外库程问, which
 * passes the list from 造外库问参 to 获取输出.
 */
#include "工具包/数据库连接/外库.hpp"

#include "标准库/数据结构/字符串术.hpp"

namespace 工具包::数据库连接::外库 {

void 模块初始化() {}

namespace 实现 {

std::vector<字符串> 造外库问参(const 字符串& 通辞, const 字符串& 问辞) {
  using 标准库::数据结构::字符串术::字符串拼接;
  const 字符串 制表 = 标准库::数据结构::字符串术::字节转字符串(9);
  // 三个接起的参数依 分隔、库、命令 的次序造。
  字符串 分隔参 = 字符串拼接("--field-separator=", 制表);
  // Joined by "=", 通辞 stays one argument even when it contains spaces or starts with "-".
  字符串 库参 = 字符串拼接("--dbname=", 通辞);
  字符串 命令参 = 字符串拼接("--command=", 问辞);
  return {"--no-psqlrc", "--set=ON_ERROR_STOP=1", "--tuples-only", "--no-align",
          分隔参,        "--pset=null=NULL",      库参,            命令参};
}

库应::库应 以外库程问(const 字符串& 程序, const 字符串& 通辞, const 字符串& 问辞) {
  return 标准库::操作系统::子进程::获取输出(程序, 造外库问参(通辞, 问辞));
}

库应::库应 外库问(const 字符串& 通辞, const 字符串& 问辞) { return 以外库程问("psql", 通辞, 问辞); }

库应::库应 外库可通乎(const 字符串& 通辞) { return 外库问(通辞, "select 1;"); }

}  // namespace 实现

}  // namespace 工具包::数据库连接::外库
