// 可选值：`可有` 一个值，或 `可无`。即 std::optional。
#pragma once

#include <optional>
#include <utility>

namespace 标准库::数据结构::可选值 {

void 模块初始化();

template <class T>
using 可选 = std::optional<T>;

inline constexpr std::nullopt_t 可无 = std::nullopt;

// decay_t makes an lvalue argument yield an optional holding a copy, not a reference; a string
// literal becomes an optional<const char*>.
template <class T>
std::optional<std::decay_t<T>> 可有(T&& 值) {
  return std::optional<std::decay_t<T>>(std::forward<T>(值));
}

}  // namespace 标准库::数据结构::可选值
