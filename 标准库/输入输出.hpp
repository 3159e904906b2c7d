// 标准库/输入输出：只声明它的子模块。
#pragma once

#include "标准库/输入输出/笔.hpp"

namespace 标准库::输入输出 {

void 模块初始化();

}  // namespace 标准库::输入输出
