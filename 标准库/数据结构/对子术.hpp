// 对子术：对子与三元组，即 std::pair 与 std::tuple。本模块只占住初始化次序中的位置。
#pragma once

namespace 标准库::数据结构::对子术 {

void 模块初始化();

}  // namespace 标准库::数据结构::对子术
