// 小数操作：浮点数的运算。C++ 的 double 即可，本模块只占住初始化次序中的位置。
#pragma once

namespace 标准库::数据结构::小数操作 {

void 模块初始化();

}  // namespace 标准库::数据结构::小数操作
