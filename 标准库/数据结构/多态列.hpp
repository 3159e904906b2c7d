// 多态列：有序列表，即 std::vector。本模块只占住初始化次序中的位置。
#pragma once

namespace 标准库::数据结构::多态列 {

void 模块初始化();

}  // namespace 标准库::数据结构::多态列
