// 笔：库的控制台。把文字写到标准输出与标准错误，按行读标准输入，提供终端原始模式与按键读，
// 并能打印任何值的调试描述。每个操作都是一个运行时服务的薄包装；没有一个抛出事故。
// 普通的写只写到文字的第一个零字节为止；要写出全部字节用 `原样打印` / `原样标准错误打印行`。
//
// 线程：终端状态与标准流是进程级的，只在主线程上用。
#pragma once

#include <type_traits>
#include <utility>

#include "运行时支持库/原生/控制台.hpp"
#include "运行时支持库/原生/字符串.hpp"
#include "运行时支持库/原生/禾川值.hpp"

namespace 标准库::输入输出::笔 {

void 模块初始化();

// 写文字到标准输出，不加行尾。
inline void 打印(const 字符串& 文字) { 禾川_打印字符串(文字); }
// 写文字与一个换行到标准输出。
inline void 打印行(const 字符串& 文字) { 禾川_打印行(文字); }
// 写文字与一个换行到标准错误。
inline void 标准错误打印行(const 字符串& 文字) { 禾川_标准错误打印行(文字); }
// 同 打印行。
inline void 写(const 字符串& 文字) { 禾川_打印行(文字); }
// (读到了吗, 行)。
inline std::pair<bool, 字符串> 尝试读取标准输入行() { return 禾川_尝试读取标准输入行(); }
inline bool 标准输入是终端() { return 禾川_标准输入是终端(); }
inline bool 标准输出是终端() { return 禾川_标准输出是终端(); }
// 原始模式是否已开。
inline bool 进入终端原始输入模式() { return 禾川_进入终端原始输入模式(); }
inline void 退出终端原始输入模式() { 禾川_退出终端原始输入模式(); }
// (读到了吗, 按键的字节)。
inline std::pair<bool, 字符串> 读取终端按键() { return 禾川_读取终端按键(); }

// 调试打印(标签, 值)，或 调试打印(标签)(值)。
// 文字另有一个重载：字面量在调用处包成字符串，不复制，打印为静态字节串（种类 4）；
// 字符数组若走模板就成了逐字节的元组，所以模板不收数组。
inline void 调试打印(const 字符串& 标签, const 字符串& 值) { 禾川_打印通用值(标签, 禾川值::文字(值)); }
template <class T>
  requires(!std::is_array_v<T>)
void 调试打印(const 字符串& 标签, const T& 值) {
  // The value is first turned into the general 禾川值, so T needs a 转禾川值 conversion; without one the
  // call does not compile.
  禾川_打印通用值(标签, 转禾川值(值));
}

// 已给了标签的调试打印，等着值。
struct 调试打印器 {
  // Held by value, so the printer does not depend on the caller's label object living on until the
  // value arrives.
  字符串 标签;
  // Forwards to the two-argument overload above. Being const, one printer can print several values
  // under the same label.
  void operator()(const 字符串& 值) const { 调试打印(标签, 值); }
  template <class T>
    requires(!std::is_array_v<T>)
  void operator()(const T& 值) const {
    调试打印(标签, 值);
  }
};
// Prints nothing by itself: output happens when the returned printer is called, so 调试打印(a)(b)
// gives the same as 调试打印(a, b).
inline 调试打印器 调试打印(const 字符串& 标签) { return 调试打印器{标签}; }

// 原样写出全部字节（含零字节）到标准输出，不加行尾。
inline void 原样打印(const 字符串& 文字) { 禾川_原样打印(文字); }
// 原样写出全部字节到标准错误，再加一个换行。
inline void 原样标准错误打印行(const 字符串& 文字) { 禾川_原样标准错误打印行(文字); }

}  // namespace 标准库::输入输出::笔
