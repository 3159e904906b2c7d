// 禾川值：接受“任意值”之处所用的通用值（抛出、调试打印、类型未知的任务结果）。
//
// 它是一个小的带标签值；标签即值打印器的种类号（0 至 15）：
//   0 空值  1 元组  2 整数  3 小数  4 静态字节串  5 爻  6 函数指针  7 静态对象指针
//   8 栈指针  9 转移地址  10 堆字节串  11 字节串头  13 构造器值；12、14、15 为未知种类。
// `转禾川值` 把 C++ 值变成它：整数、浮点、布尔、字符串、元组与记录（聚合结构按字段）、
// 列表（按元组）、函数指针、可选值与 variant（按构造器值，备选项从 1 起编号）。
// 自定义类型可特化 `禾川值转换<T>`，提供 static 禾川值 转(const T&)。
//
// 线程：值本身不可变，可在线程间复制；打印器写标准错误，与其他输出不加同步。
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "运行时支持库/原生/字符串.hpp"

// A kind fills only the data members it needs and leaves the rest at their defaults. The getters
// don't check the kind, so 整数值() on a tuple gives 0; test 种类() before using a result.
class 禾川值 {
 public:
  enum 种类号 : std::uint64_t {
    空值种类 = 0,
    元组种类 = 1,
    整数种类 = 2,
    小数种类 = 3,
    静态字节串种类 = 4,
    爻种类 = 5,
    函数指针种类 = 6,
    静态对象指针种类 = 7,
    栈指针种类 = 8,
    转移地址种类 = 9,
    堆字节串种类 = 10,
    字节串头种类 = 11,
    构造器种类 = 13,
  };

  禾川值() = default;  // 空值

  static 禾川值 整数(std::int64_t v) { return 带数(整数种类, v); }
  static 禾川值 小数(double v) {
    禾川值 r;
    r.种类_ = 小数种类;
    r.小数_ = v;
    return r;
  }
  static 禾川值 爻(bool v) { return 带数(爻种类, v ? 1 : 0); }
  // 字面量为种类 4，运行时造的为种类 10。
  static 禾川值 文字(const 字符串& s) {
    禾川值 r;
    r.种类_ = s.种类() == 字符串::字面量种类 ? 静态字节串种类 : 堆字节串种类;
    r.串_ = s;
    return r;
  }
  static 禾川值 元组(std::vector<禾川值> 字段) {
    禾川值 r;
    r.种类_ = 元组种类;
    // The fields sit in a shared const vector, so copying a tuple copies a pointer rather than the
    // nested values.
    r.字段_ = std::make_shared<const std::vector<禾川值>>(std::move(字段));
    return r;
  }
  // 数据类型的第 序号 个备选项（从 1 起），带若干字段。
  static 禾川值 构造器(std::uint64_t 序号, std::vector<禾川值> 字段) {
    // Reuses 元组 to store the fields, then overwrites the kind and keeps the ordinal in 整数_, where
    // 构造器序号() reads it.
    禾川值 r = 元组(std::move(字段));
    r.种类_ = 构造器种类;
    r.整数_ = static_cast<std::int64_t>(序号);
    return r;
  }
  // 指针类：函数指针、静态对象指针、栈指针、转移地址。
  static 禾川值 指针(种类号 种类, const void* p) {
    禾川值 r;
    r.种类_ = 种类;
    r.指针_ = p;
    return r;
  }
  // The length passes through the signed 整数_; the printer casts it back to unsigned, which
  // restores lengths above the signed maximum too.
  static 禾川值 字节串头(std::uint64_t 长度) { return 带数(字节串头种类, static_cast<std::int64_t>(长度)); }
  // 任意种类号（含未知的 12、14、15），供打印器与测试用。
  static 禾川值 原始(std::uint64_t 种类) {
    // Sets nothing but the kind, so 原始(1) is a tuple with a null 字段_, which 字段() reports as empty.
    禾川值 r;
    r.种类_ = 种类;
    return r;
  }

  std::uint64_t 种类() const { return 种类_; }
  std::int64_t 整数值() const { return 整数_; }
  double 小数值() const { return 小数_; }
  bool 爻值() const { return 整数_ != 0; }
  const 字符串& 文字值() const { return 串_; }
  const void* 指针值() const { return 指针_; }
  std::uint64_t 构造器序号() const { return static_cast<std::uint64_t>(整数_); }
  const std::vector<禾川值>& 字段() const;
  bool 是文字吗() const { return 种类_ == 静态字节串种类 || 种类_ == 堆字节串种类; }

 private:
  static 禾川值 带数(种类号 种类, std::int64_t v) {
    禾川值 r;
    r.种类_ = 种类;
    r.整数_ = v;
    return r;
  }

  std::uint64_t 种类_ = 空值种类;
  std::int64_t 整数_ = 0;
  double 小数_ = 0;
  const void* 指针_ = nullptr;
  字符串 串_;
  std::shared_ptr<const std::vector<禾川值>> 字段_;
};

// 打印器：把值的描述写到标准错误，不带行尾。深度大于 10 的部分写作 "..."。
void 打印禾川值(const 禾川值& 值, std::int64_t 深度);

// ---- 转禾川值 ----

template <class T, class = void>
struct 禾川值转换;  // 自定义类型特化它

namespace 禾川值细节 {

template <class T>
inline constexpr bool 是元组类 = false;
template <class... A>
inline constexpr bool 是元组类<std::tuple<A...>> = true;
template <class A, class B>
inline constexpr bool 是元组类<std::pair<A, B>> = true;

template <class T>
inline constexpr bool 是列表 = false;
template <class T, class A>
inline constexpr bool 是列表<std::vector<T, A>> = true;

template <class T>
inline constexpr bool 是可选 = false;
template <class T>
inline constexpr bool 是可选<std::optional<T>> = true;

template <class T>
inline constexpr bool 是变体 = false;
template <class... A>
inline constexpr bool 是变体<std::variant<A...>> = true;

template <class T, class = void>
inline constexpr bool 有转换 = false;
// True when 转 can be called on a const T. The primary 禾川值转换 is declared but not defined, so
// without a specialisation the expression fails substitution and the false default applies. A
// specialisation must be declared before the first conversion of T.
template <class T>
inline constexpr bool 有转换<T, std::void_t<decltype(禾川值转换<T>::转(std::declval<const T&>()))>> = true;

// 聚合的字段数：以能否用 n 个“任意值”花括号初始化来数。
struct 任意 {
  // Needs no body because it is only named inside a requires expression, which is never evaluated.
  template <class U>
  operator U() const;
};
// Adds one 任意 at a time until T no longer accepts the braces. For a struct of an int and a double,
// one and two initialisers compile and three don't, giving 2. The recursion stops at 9, enough to
// show there are too many.
template <class T, class... A>
consteval std::size_t 字段数() {
  if constexpr (sizeof...(A) > 8) {
    return sizeof...(A);  // 超过 8 个字段：由 记录字段 报编译错误
  } else if constexpr (requires { T{std::declval<A>()..., 任意{}}; }) {
    return 字段数<T, A..., 任意>();
  } else {
    return sizeof...(A);
  }
}

// Declared ahead because it and 转禾川值 call each other; that is how a record inside a record becomes
// a tuple inside a tuple.
template <class T>
std::vector<禾川值> 记录字段(const T& v);

}  // namespace 禾川值细节

template <class T>
禾川值 转禾川值(const T& v) {
  using U = std::remove_cvref_t<T>;
  using namespace 禾川值细节;
  // The order of these tests matters. A specialisation is tried before the built-in rules, so it
  // overrides them here; bool must come before the integers, since std::is_integral_v accepts it
  // too.
  if constexpr (std::is_same_v<U, 禾川值>) {
    return v;
  } else if constexpr (有转换<U>) {
    return 禾川值转换<U>::转(v);
  } else if constexpr (std::is_same_v<U, 字符串>) {
    return 禾川值::文字(v);
  } else if constexpr (std::is_same_v<U, bool>) {
    return 禾川值::爻(v);
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    // Unsigned 64-bit input above the signed maximum wraps, so 2^64-1 is stored as -1.
    return 禾川值::整数(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_floating_point_v<U>) {
    return 禾川值::小数(static_cast<double>(v));
  } else if constexpr (std::is_same_v<U, std::monostate> || std::is_same_v<U, std::nullptr_t> ||
                       std::is_same_v<U, std::nullopt_t>) {
    return 禾川值();
  } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>) {
    // 字符数组不知是否字面量、也不知到哪为止：要文字就先做成字符串。
    static_assert(sizeof(U) == 0, "转禾川值：字符数组请先做成字符串");
  } else if constexpr (std::is_pointer_v<U> && std::is_function_v<std::remove_pointer_t<U>>) {
    return 禾川值::指针(禾川值::函数指针种类, reinterpret_cast<const void*>(v));
  } else if constexpr (std::is_pointer_v<U>) {
    // Takes every other pointer, char pointers included, so the address is kept and the text
    // behind it isn't read.
    return 禾川值::指针(禾川值::静态对象指针种类, static_cast<const void*>(v));
  } else if constexpr (是元组类<U>) {
    return std::apply([](const auto&... 项) { return 禾川值::元组({转禾川值(项)...}); }, v);
  } else if constexpr (是列表<U>) {
    std::vector<禾川值> 项们;
    项们.reserve(v.size());
    for (const auto& 项 : v) 项们.push_back(转禾川值(项));
    return 禾川值::元组(std::move(项们));
  } else if constexpr (是可选<U>) {
    // 可有 为第 1 个备选项（一个字段），可无 为第 2 个（无字段）。
    if (v.has_value()) return 禾川值::构造器(1, {转禾川值(*v)});
    return 禾川值::构造器(2, {});
  } else if constexpr (是变体<U>) {
    return std::visit(
        [&](const auto& 备选) {
          using A = std::remove_cvref_t<decltype(备选)>;
          std::vector<禾川值> 字段;
          if constexpr (std::is_same_v<A, std::monostate>) {
          } else if constexpr (std::is_aggregate_v<A> && !是元组类<A> && !std::is_array_v<A>) {
            // Spreads a record's fields directly into the constructor. With std::monostate as the
            // first alternative and a record holding 3 and 4 as the second, the result is
            // constructor 2 with two fields, not with one tuple field.
            字段 = 记录字段(备选);
          } else {
            字段.push_back(转禾川值(备选));
          }
          return 禾川值::构造器(v.index() + 1, std::move(字段));
        },
        v);
  } else if constexpr (requires { typename U::result_type; v.target_type(); }) {
    // std::function：记它所包装之物的地址。
    return 禾川值::指针(禾川值::函数指针种类, static_cast<const void*>(&v));
  } else if constexpr (std::is_aggregate_v<U>) {
    return 禾川值::元组(记录字段(v));
  } else if constexpr (std::is_invocable_v<const U&>) {
    // The address is that of the callable object itself, so two live copies of one lambda variable
    // give different addresses.
    return 禾川值::指针(禾川值::函数指针种类, static_cast<const void*>(&v));
  } else {
    static_assert(sizeof(U) == 0, "转禾川值：此类型不知如何转换；请特化 禾川值转换<T>");
  }
}

template <class T>
std::vector<禾川值> 禾川值细节::记录字段(const T& v) {
  constexpr std::size_t n = 字段数<T>();
  static_assert(n <= 8, "转禾川值：记录至多 8 个字段；更多的请特化 禾川值转换<T>");
  if constexpr (n == 0) {
    return {};
  } else if constexpr (n == 1) {
    // A structured binding needs a fixed number of names, hence one branch per count; binding by
    // reference avoids copying the record.
    const auto& [a] = v;
    return {转禾川值(a)};
  } else if constexpr (n == 2) {
    const auto& [a, b] = v;
    return {转禾川值(a), 转禾川值(b)};
  } else if constexpr (n == 3) {
    const auto& [a, b, c] = v;
    return {转禾川值(a), 转禾川值(b), 转禾川值(c)};
  } else if constexpr (n == 4) {
    const auto& [a, b, c, d] = v;
    return {转禾川值(a), 转禾川值(b), 转禾川值(c), 转禾川值(d)};
  } else if constexpr (n == 5) {
    const auto& [a, b, c, d, e] = v;
    return {转禾川值(a), 转禾川值(b), 转禾川值(c), 转禾川值(d), 转禾川值(e)};
  } else if constexpr (n == 6) {
    const auto& [a, b, c, d, e, f] = v;
    return {转禾川值(a), 转禾川值(b), 转禾川值(c), 转禾川值(d), 转禾川值(e), 转禾川值(f)};
  } else if constexpr (n == 7) {
    const auto& [a, b, c, d, e, f, g] = v;
    return {转禾川值(a), 转禾川值(b), 转禾川值(c), 转禾川值(d), 转禾川值(e), 转禾川值(f), 转禾川值(g)};
  } else {
    const auto& [a, b, c, d, e, f, g, h] = v;
    return {转禾川值(a), 转禾川值(b), 转禾川值(c), 转禾川值(d),
            转禾川值(e), 转禾川值(f), 转禾川值(g), 转禾川值(h)};
  }
}
