// 爻术：布尔值（爻）的运算。两个操作数都已求值，不短路。
#pragma once

namespace 标准库::数据结构::爻术 {

void 模块初始化();

// Unsuitable as a guard: 并且(p != nullptr, p->x) reads p->x even when p is null.
inline bool 或者(bool 甲, bool 乙) { return 甲 || 乙; }
inline bool 并且(bool 甲, bool 乙) { return 甲 && 乙; }
inline bool 非(bool 甲) { return !甲; }

}  // namespace 标准库::数据结构::爻术
