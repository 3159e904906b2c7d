// 外库：对 PostgreSQL 库跑 SQL。与内库逐函数同构，只是程序名为 psql、参数表为八项：
// 选项与值以 "=" 接成一个参数，通辞与问辞在 "--dbname=" 与 "--command=" 之内。
// 不读用户的启动文件，遇到第一个 SQL 错误即停并以失败状态结束。
#pragma once

#include <vector>

#include "工具包/数据库连接/库应.hpp"
#include "标准库/数据结构/函数操作.hpp"

namespace 工具包::数据库连接::外库 {

void 模块初始化();

namespace 实现 {
std::vector<字符串> 造外库问参(const 字符串& 通辞, const 字符串& 问辞);
库应::库应 以外库程问(const 字符串& 程序, const 字符串& 通辞, const 字符串& 问辞);
库应::库应 外库问(const 字符串& 通辞, const 字符串& 问辞);
库应::库应 外库可通乎(const 字符串& 通辞);
}  // namespace 实现

// 八个参数："--no-psqlrc" "--set=ON_ERROR_STOP=1" "--tuples-only" "--no-align"
// "--field-separator=" + 制表符、"--pset=null=NULL"、"--dbname=" + 通辞、"--command=" + 问辞。
inline constexpr auto 造外库问参 = 标准库::数据结构::函数操作::柯里化<&实现::造外库问参>;
inline constexpr auto 以外库程问 = 标准库::数据结构::函数操作::柯里化<&实现::以外库程问>;
// 以 "psql" 跑。
inline constexpr auto 外库问 = 标准库::数据结构::函数操作::柯里化<&实现::外库问>;
// 可达探测：外库问 通辞 "select 1;"。
inline constexpr auto 外库可通乎 = 标准库::数据结构::函数操作::柯里化<&实现::外库可通乎>;

}  // namespace 工具包::数据库连接::外库
