// 模糊目标的共同部分：准备运行时、在 尝试运行 里跑被测操作并取事故消息、以及断言。
// 断言失败即 __builtin_trap()，libFuzzer 把它当作发现，存下输入。
#pragma once

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "运行时支持库/原生/启动.hpp"
#include "运行时支持库/原生/字符串.hpp"
#include "标准库/语言核心/异常.hpp"

namespace 模糊支持 {

// LLVMFuzzerInitialize 里调用：与程序的 main 一样准备运行时（装好未捕捉失败的报告）。
inline void 准备(int* 参数数量, char*** 参数值) { 禾川_准备运行时(*参数数量, *参数值); }

// 跑 体；抛出事故则交回其消息。
template <class F>
std::optional<std::string> 事故消息(F&& 体) {
  // Stays empty when 体 finishes normally, so callers read an empty result as success. The text is
  // copied out and does not depend on the handler's argument afterwards.
  std::optional<std::string> 消息;
  标准库::语言核心::异常::尝试运行([&] { 体(); }, [&](const 字符串& m) { 消息 = std::string(m.视图()); });
  return 消息;
}

[[noreturn]] inline void 发现(const char* 说明, std::string_view 细节 = {}) {
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(stderr, "模糊发现：%s %.*s\n", 说明, static_cast<int>(细节.size()), 细节.data());
  // The trap ends the process without flushing stdio, so the text must go out first.
  std::fflush(stderr);
  __builtin_trap();
}

inline void 必须(bool 条件, const char* 说明, std::string_view 细节 = {}) {
  if (!条件) 发现(说明, 细节);
}

// 消息须是所列之一。
inline void 须是其一(const std::string& 消息, std::initializer_list<std::string_view> 所列) {
  for (std::string_view m : 所列)
    if (消息 == m) return;
  发现("意外的事故消息", 消息);
}

}  // namespace 模糊支持
