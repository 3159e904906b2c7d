// 内库：对本地文件里的 SQLite 库跑 SQL。每次调用都是 sqlite3 客户端完整的一次运行，
// 参数表固定，两路输出全部捕获，结果原样作为库应返回；不留状态，不持连接。
// 库址与问辞放在 "--" 之后原样传给客户端：以 "-" 开头的也只当操作数。需要 3.42 以上的 sqlite3。
#pragma once

#include <vector>

#include "工具包/数据库连接/库应.hpp"
#include "标准库/数据结构/函数操作.hpp"

namespace 工具包::数据库连接::内库 {

void 模块初始化();

namespace 实现 {
std::vector<字符串> 造内库问参(const 字符串& 库址, const 字符串& 问辞);
库应::库应 以内库程问(const 字符串& 程序, const 字符串& 库址, const 字符串& 问辞);
库应::库应 内库问(const 字符串& 库址, const 字符串& 问辞);
库应::库应 内库可通乎(const 字符串& 库址);
}  // namespace 实现

// 九个参数："-batch" "-noheader" "-separator" 制表符 "-nullvalue" "NULL" "--" 库址 问辞。
inline constexpr auto 造内库问参 = 标准库::数据结构::函数操作::柯里化<&实现::造内库问参>;
// 以给定程序名跑上面的参数表。
inline constexpr auto 以内库程问 = 标准库::数据结构::函数操作::柯里化<&实现::以内库程问>;
// 以 "sqlite3" 跑。
inline constexpr auto 内库问 = 标准库::数据结构::函数操作::柯里化<&实现::内库问>;
// 可达探测：内库问 库址 "select 1;"。
inline constexpr auto 内库可通乎 = 标准库::数据结构::函数操作::柯里化<&实现::内库可通乎>;

}  // namespace 工具包::数据库连接::内库
