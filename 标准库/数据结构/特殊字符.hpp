// 特殊字符：常用控制字符的文字常量。
#pragma once

#include "运行时支持库/原生/字符串.hpp"

namespace 标准库::数据结构::特殊字符 {

void 模块初始化();

inline constexpr 字符串 回车{"\r"};
inline constexpr 字符串 新行{"\n"};
// The HTTP client both ends request lines and splits response headers with this value.
inline constexpr 字符串 回车换行{"\r\n"};
inline constexpr 字符串 制表符{"\t"};

}  // namespace 标准库::数据结构::特殊字符
