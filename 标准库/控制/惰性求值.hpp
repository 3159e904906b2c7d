// 惰性求值：`行` 以空值调用所给的函数，返回其结果。
#pragma once

#include <utility>

namespace 标准库::控制::惰性求值 {

void 模块初始化();

template <class F>
decltype(auto) 行(F&& f) {
  return std::forward<F>(f)();
}

}  // namespace 标准库::控制::惰性求值
