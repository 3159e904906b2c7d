// 引用：可变的共享格子。所有持有者看到同一内容；最后一个持有者放手时格子释放。
//
// 线程：不加锁，只在一个线程上用。
#pragma once

#include <memory>
#include <utility>

namespace 标准库::语言核心::引用 {

void 模块初始化();

template <class T>
using 引用 = std::shared_ptr<T>;

// 造一个装着 初值 的新引用。
template <class T>
引用<T> 造引用(T 初值) {
  return std::make_shared<T>(std::move(初值));
}
template <class T>
const T& 读引用(const 引用<T>& r) {
  // Dereferences without a check, so r must hold a cell. The result points into that cell and must
  // not outlive its last holder.
  return *r;
}
template <class T>
void 写引用(const 引用<T>& r, T 值) {
  *r = std::move(值);
}

}  // namespace 标准库::语言核心::引用
