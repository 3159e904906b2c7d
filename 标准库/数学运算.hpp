// 标准库/数学运算：只声明它的子模块。
#pragma once

#include "标准库/数学运算/具体列.hpp"
#include "标准库/数学运算/大小.hpp"
#include "标准库/数学运算/数组转换.hpp"
#include "标准库/数学运算/转换.hpp"
#include "标准库/数学运算/随机.hpp"

namespace 标准库::数学运算 {

// Belongs to this namespace alone; the submodules have their own functions of this name.
void 模块初始化();

}  // namespace 标准库::数学运算
