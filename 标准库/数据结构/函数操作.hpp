// 函数操作：多参数操作的两种用法——一次给一个参数（柯里化），或一次给全。
//
// `柯里化<&函数>` 把一个普通函数包成函数对象：给全参数就调用，只给第一个参数就得到等下一个
// 参数的函数对象，如此直到给全。参数按函数自己的形参类型在调用处转换，所以字面量
// 照样以不复制的方式包成字符串。已给的参数按值存放（字符串的复制只是加引用计数）。
//
// 线程：函数对象不可变，可在线程间复制。
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace 标准库::数据结构::函数操作 {

void 模块初始化();

template <class... T>
struct 类型列 {};

template <class 函数类型, class 已给, class 未给>
class 柯里函数;

// Matches only while at least one parameter is still owed; supplying the last one calls the
// function instead of building another object. For f(A, B, C), the first argument moves A to the
// given list and leaves B, C.
template <class R, class... P, class... 已, class 首, class... 余>
class 柯里函数<R (*)(P...), 类型列<已...>, 类型列<首, 余...>> {
 public:
  using 函数指针 = R (*)(P...);
  // decay_t strips references, so an argument for a const 字符串& parameter is held as a value and
  // cannot dangle between calls.
  constexpr 柯里函数(函数指针 f, std::tuple<std::decay_t<已>...> 已给) : 函数_(f), 已给_(std::move(已给)) {}

  // 给全余下的参数：调用。
  R operator()(首 a, 余... r) const {
    return std::apply(
        [&](const auto&... 先前) -> R {
          // Stored arguments are passed as const lvalues and stay in the object, so one partial
          // application can be called repeatedly.
          return 函数_(先前..., std::forward<首>(a), std::forward<余>(r)...);
        },
        已给_);
  }

  // 只给一个参数：得到等下一个参数的函数对象。
  auto operator()(首 a) const
    requires(sizeof...(余) > 0)
  {
    using 下一个 = 柯里函数<函数指针, 类型列<已..., 首>, 类型列<余...>>;
    return 下一个(函数_, std::tuple_cat(已给_, std::tuple<std::decay_t<首>>(std::forward<首>(a))));
  }

 private:
  函数指针 函数_;
  std::tuple<std::decay_t<已>...> 已给_;
};

template <auto 函数>
struct 柯里化器;

template <class R, class... P, R (*函数)(P...)>
struct 柯里化器<函数> {
  static_assert(sizeof...(P) >= 1, "柯里化至少要一个参数");
  using 类型 = 柯里函数<R (*)(P...), 类型列<>, 类型列<P...>>;
  static constexpr 类型 值{函数, {}};
};

// 用法：inline constexpr auto 获取输出 = 柯里化<&实现::获取输出>;
template <auto 函数>
inline constexpr auto 柯里化 = 柯里化器<函数>::值;

}  // namespace 标准库::数据结构::函数操作
