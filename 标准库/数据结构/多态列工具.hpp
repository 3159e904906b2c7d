// 多态列工具：列表的常用操作，由 <algorithm> 担当。本模块只占住初始化次序中的位置。
#pragma once

namespace 标准库::数据结构::多态列工具 {

void 模块初始化();

}  // namespace 标准库::数据结构::多态列工具
