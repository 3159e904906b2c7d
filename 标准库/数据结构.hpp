// 标准库/数据结构：只声明它的子模块。
#pragma once

#include "标准库/数据结构/函数操作.hpp"
#include "标准库/数据结构/列表搜索.hpp"
#include "标准库/数据结构/可选值.hpp"
#include "标准库/数据结构/多态列.hpp"
#include "标准库/数据结构/多态列工具.hpp"
#include "标准库/数据结构/字典术.hpp"
#include "标准库/数据结构/字符串术.hpp"
#include "标准库/数据结构/字符流术.hpp"
#include "标准库/数据结构/字节串.hpp"
#include "标准库/数据结构/对子术.hpp"
#include "标准库/数据结构/小数操作.hpp"
#include "标准库/数据结构/整数操作.hpp"
#include "标准库/数据结构/爻术.hpp"
#include "标准库/数据结构/特殊字符.hpp"

namespace 标准库::数据结构 {

// Its body is empty: calling it does not run the functions of the same name in the submodules, so
// a caller wanting those must name them.
void 模块初始化();

}  // namespace 标准库::数据结构
