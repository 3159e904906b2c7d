// 具体列：定长数组。C++ 的 std::array 与 std::vector 即可，本模块只占住初始化次序中的位置。
#pragma once

namespace 标准库::数学运算::具体列 {

void 模块初始化();

}  // namespace 标准库::数学运算::具体列
