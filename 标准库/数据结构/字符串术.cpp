#include "标准库/数据结构/字符串术.hpp"

namespace 标准库::数据结构::字符串术 {

void 模块初始化() {}

namespace 实现 {

bool 字符串相等吗(const 字符串& a, const 字符串& b) { return 禾川_字符串相等(a, b); }
字符串 字符串拼接(const 字符串& a, const 字符串& b) { return 禾川_字符串拼接(a, b); }
字符串 字节转字符串(std::int64_t 字节) { return 禾川_字节转字符串(字节); }

}  // namespace 实现

}  // namespace 标准库::数据结构::字符串术
