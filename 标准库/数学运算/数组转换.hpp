// 数组转换：数组与列表的互转。二者在 C++ 里同为 std::vector，本模块只占住初始化次序中的位置。
#pragma once

namespace 标准库::数学运算::数组转换 {

void 模块初始化();

}  // namespace 标准库::数学运算::数组转换
