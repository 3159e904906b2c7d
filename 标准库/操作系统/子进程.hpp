// 子进程：程序调用其他程序的地方。四种运行方式各是一个运行时服务的薄包装；另有描述失败命令的
// 文字，以及把命令失败变成事故的两个操作。多参数操作可一次给一个参数，也可一次给全。
//
// 线程：运行期间阻塞调用者；只在主线程上用。
#pragma once

#include <cstdint>
#include <vector>

#include "运行时支持库/原生/子进程.hpp"
#include "运行时支持库/原生/字符串.hpp"
#include "标准库/数据结构/函数操作.hpp"

namespace 标准库::操作系统::子进程 {

void 模块初始化();

using 子进程结果 = ::子进程结果;

namespace 实现 {
// The functions in this namespace take the full argument list at once. The curried objects of the
// same names below are built from their addresses, so changing a signature here also changes how
// arguments can be supplied there.
子进程结果 获取输出(const 字符串& 程序, const std::vector<字符串>& 参数);
bool 运行(const 字符串& 程序, const std::vector<字符串>& 参数);
// A status of 0 converts to false, so testing this result in a condition as if it came from 运行
// inverts the meaning.
std::int64_t 运行并传递输出(const 字符串& 程序, const std::vector<字符串>& 参数);
std::int64_t 运行并继承标准流(const 字符串& 程序, const std::vector<字符串>& 参数);
// 参数文字 is one piece of text, not a vector, so the caller joins the arguments beforehand.
字符串 命令输出错误文字(const 字符串& 开头, const 字符串& 程序, const 字符串& 参数文字,
                        const 字符串& 标准输出, const 字符串& 错误输出);
void 成功运行并打印结果(const 字符串& 程序, const std::vector<字符串>& 参数);
void 成功运行(const 字符串& 程序, const std::vector<字符串>& 参数);
}  // namespace 实现

// 运行并捕获两路输出。
inline constexpr auto 获取输出 = 数据结构::函数操作::柯里化<&实现::获取输出>;
// 运行，输出丢弃；正常退出且状态为 0 时为真。
inline constexpr auto 运行 = 数据结构::函数操作::柯里化<&实现::运行>;
// 运行，输出直通；返回状态码。
inline constexpr auto 运行并传递输出 = 数据结构::函数操作::柯里化<&实现::运行并传递输出>;
// 运行，三路标准流都继承；返回状态码。
inline constexpr auto 运行并继承标准流 = 数据结构::函数操作::柯里化<&实现::运行并继承标准流>;
// 开头 + 程序 + " " + 参数文字 + "\n标准输出：" + 标准输出 + "\n错误输出：" + 错误输出。
inline constexpr auto 命令输出错误文字 = 数据结构::函数操作::柯里化<&实现::命令输出错误文字>;
// 在标准错误上写命令与两路输出，命令失败则抛出事故。
inline constexpr auto 成功运行并打印结果 = 数据结构::函数操作::柯里化<&实现::成功运行并打印结果>;
// 运行，命令失败则抛出事故（消息为命令输出错误文字）。
inline constexpr auto 成功运行 = 数据结构::函数操作::柯里化<&实现::成功运行>;

}  // namespace 标准库::操作系统::子进程
