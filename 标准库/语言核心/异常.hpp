// 事故：调用者可以捕捉的失败。`发生事故` 以一段消息文字抛出，`尝试运行` 运行一个主体，
// 主体抛出时改运行处理器。尝试运行可以嵌套到任意深度：最内层进行中的那个接住；
// 处理器里再抛出的失败交给外一层；尝试运行无论怎样返回，之前的处理器都被放回。
// 处理器在抛出处、栈尚未展开时被调用；之后主体里被放弃的栈帧由析构函数清理。
// 没人接住的事故由全局报告写到标准错误并以状态 1 结束进程。
//
// 主体不取参数（即以空值调用）；处理器取失败值：可以声明为取 `字符串`（事故的消息）
// 或取 `禾川值`（任何失败值）。
//
// 线程：当前处理器是进程级的，只应在主线程上用。
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "运行时支持库/原生/异常.hpp"
#include "运行时支持库/原生/字符串.hpp"
#include "运行时支持库/原生/禾川值.hpp"

namespace 标准库::语言核心::异常 {

void 模块初始化();

// 抛出任意值；不返回。文字（字面量也在内）原样作为失败值；字符数组不走模板，
// 否则会变成逐字节的元组，处理器就拿不到文字了。
[[noreturn]] inline void 抛出异常(const 字符串& 值) { 禾川_抛出(禾川值::文字(值)); }
template <class T>
  requires(!std::is_array_v<T>)
[[noreturn]] void 抛出异常(const T& 值) {
  禾川_抛出(转禾川值(值));
}

// 以消息文字抛出事故；不返回。
[[noreturn]] void 发生事故(const 字符串& 消息);

// 库操作遇到它的各分支都不涵盖的值：先以标签 "模式匹配失败式" 调试打印那个值，
// 再发生事故 "模式匹配错误，缺少分支：" 加上 分析说明（说是哪一处分析、缺的是什么）。
[[noreturn]] void 模式匹配失败(const 禾川值& 值, const 字符串& 分析说明);

namespace 细节 {

// 失败值交给处理器：处理器能取字符串就给消息文字，否则给通用值。
template <class H>
decltype(auto) 调用处理器(H& 处理器, const 禾川值& 失败值) {
  // The string form is tested first, so a handler that accepts both forms, such as a generic
  // lambda, gets the message text.
  if constexpr (std::is_invocable_v<H&, const 字符串&>) {
    return 处理器(失败值.是文字吗() ? 失败值.文字值() : 字符串("（非文字的失败值）"));
  } else {
    return 处理器(失败值);
  }
}

// 离开尝试运行时（无论怎样离开）放回先前的处理器，并注销续延点。
struct 处理器守卫 {
  禾川_异常处理器 先前;
  std::int64_t 编号;
  ~处理器守卫() {
    禾川_设置当前异常处理器(先前);
    禾川_设置续延异常处理器(编号, 禾川_续延点{});
  }
};

template <class R>
using 结果槽 = std::conditional_t<std::is_void_v<R>, std::optional<std::monostate>, std::optional<R>>;

}  // namespace 细节

// 运行 主体()；主体抛出失败时，结果是 处理器(失败值)。
template <class B, class H>
auto 内建尝试运行(B&& 主体, H&& 处理器) -> std::invoke_result_t<B&> {
  using R = std::invoke_result_t<B&>;
  // Lives on the stack of 内建尝试运行. The catcher reaches it through a void pointer, which is still
  // valid because the handler runs before unwinding.
  struct 帧 {
    细节::处理器守卫 守卫;
    std::remove_reference_t<H>* 处理;
    细节::结果槽<R> 结果;
  };
  const std::int64_t 编号 = 禾川_获取下个续延异常编号();
  帧 f{{禾川_获取当前异常处理器(), 编号}, &处理器, {}};
  禾川_设置续延异常处理器(编号, 禾川_续延点{&f});
  // 捕手：放回先前的处理器，调用处理器，再以其结果恢复本尝试运行。
  auto 捕手 = [](void* 上下文, const 禾川值& 失败值) {
    帧& 本 = *static_cast<帧*>(上下文);
    // Must come before the handler call: otherwise a failure thrown by the handler would come back
    // to this same catcher.
    禾川_设置当前异常处理器(本.守卫.先前);
    if constexpr (std::is_void_v<R>) {
      细节::调用处理器(*本.处理, 失败值);
      本.结果.emplace();
    } else {
      // The value is parked in the frame because control leaves by the transfer below, not by a
      // return.
      本.结果.emplace(细节::调用处理器(*本.处理, 失败值));
    }
    禾川_恢复续延(本.守卫.编号);
  };
  禾川_设置当前异常处理器(禾川_异常处理器{捕手, &f});
  try {
    if constexpr (std::is_void_v<R>) {
      主体();
      return;
    } else {
      return 主体();
    }
  } catch (const 禾川_续延转移& 转移) {
    // A different number belongs to an enclosing try or capture. Rethrowing lets it travel on, and
    // the frame's guard still restores this level on the way.
    if (转移.编号 != 编号) throw;
    // The catcher filled the slot before it started the transfer, so it holds a value here.
    if constexpr (!std::is_void_v<R>) return std::move(*f.结果);
  }
}

// 尝试运行(主体)(处理器)，或 尝试运行(主体, 处理器)。
template <class B, class H>
auto 尝试运行(B 主体, H 处理器) {
  return 内建尝试运行(主体, 处理器);
}
template <class B>
auto 尝试运行(B 主体) {
  return [主体 = std::move(主体)](auto 处理器) { return 内建尝试运行(主体, 处理器); };
}

}  // namespace 标准库::语言核心::异常
