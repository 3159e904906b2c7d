// 传输控制协议：面向程序的 TCP 接口。套接字层的每个操作在这里得到带类型的结果：
// 运行时服务的（结果码, 值）变成四种情形之一的 `操作结果`——成功、暂需等待（套接字尚未就绪，
// 等一等再试）、连接已关闭（对端有序关闭）、操作失败（带结果码）——调用者按情形分支，不比数字。
// 本模块自己从不等待，也不抛事故：带时限的阻塞用法由 HTTP 客户端建在它上面，任务用法由
// 异步传输控制协议建在它上面。所有套接字都是非阻塞、执行时关闭的，写入不会招来 SIGPIPE。
//
// 线程：无状态；一条连接同一时刻只应由一个线程使用。
#pragma once

#include <cstdint>
#include <utility>
#include <variant>

#include "运行时支持库/原生/字符串.hpp"
#include "标准库/数据结构/函数操作.hpp"

namespace 标准库::网络::传输控制协议 {

void 模块初始化();

// 连接即套接字描述符。
using 传输连接 = std::int64_t;
// 空值：不带信息的结果。
using 空值 = std::monostate;

template <class T>
struct 操作成功 {
  T 值;
};
// The value matters here too: for 开始连接 it is the descriptor of the unfinished connection, which
// the caller must keep, wait on and eventually close.
template <class T>
struct 暂需等待 {
  T 值;
};
// Holds nothing, as an orderly close has neither value nor error. When reading a response to its
// end, this is the normal way to finish.
struct 连接已关闭 {};
struct 操作失败 {
  std::int64_t 结果码;
};

// 四种情形，依此次序：操作成功、暂需等待、连接已关闭、操作失败。
template <class T>
using 操作结果 = std::variant<操作成功<T>, 暂需等待<T>, 连接已关闭, 操作失败>;

// 关注什么。
inline constexpr std::int64_t 关注可读 = 1;
inline constexpr std::int64_t 关注可写 = 2;
// The union of the two above, 1 + 2.
inline constexpr std::int64_t 关注可读写 = 3;
// 等待所得的事件位。
inline constexpr std::int64_t 事件可读 = 1;
// Event bits are distinct powers of two and may be combined: 9 is 1 + 8, readable and hung up.
inline constexpr std::int64_t 事件可写 = 2;
inline constexpr std::int64_t 事件错误 = 4;
inline constexpr std::int64_t 事件挂断 = 8;

// 结果码 0 → 操作成功(值)，1 → 暂需等待(值)，2 → 连接已关闭，其余 → 操作失败(结果码)。
template <class T>
操作结果<T> 转换操作结果(std::pair<std::int64_t, T> 结果对) {
  switch (结果对.first) {
    case 0:
      return 操作成功<T>{std::move(结果对.second)};
    case 1:
      return 暂需等待<T>{std::move(结果对.second)};
    case 2:
      return 连接已关闭{};
    default:
      return 操作失败{结果对.first};
  }
}

namespace 实现 {
// Tests a single bit, so 标志 should be a power of two. For event 13 and flag 4, 13 ÷ 4 = 3 and 13 ÷
// 8 = 1, so 3 - 2 = 1 and the bit is set; for flag 2, 6 - 3 × 2 = 0 and it is not.
bool 事件包含(std::int64_t 事件, std::int64_t 标志);
bool 事件可读吗(std::int64_t 事件);
bool 事件可写吗(std::int64_t 事件);
bool 事件错误吗(std::int64_t 事件);
bool 事件挂断吗(std::int64_t 事件);

操作结果<传输连接> 监听(const 字符串& 主机, std::int64_t 端口, std::int64_t 积压);
操作结果<传输连接> 开始连接(const 字符串& 主机, std::int64_t 端口);
操作结果<传输连接> 完成连接(传输连接 连接);
// Expects the descriptor from 监听. Listening and connected sockets share one type, so the compiler
// does not catch a mix-up.
操作结果<传输连接> 接受(传输连接 监听连接);
// TCP carries a byte stream, so a piece may end in the middle of a character or a protocol line;
// join pieces before interpreting them.
操作结果<字符串> 读取(传输连接 连接, std::int64_t 最多字节);
操作结果<字节串> 读取字节串(传输连接 连接, std::int64_t 最多字节);
// 开始 is a byte offset. After a partial write, add the returned count to it and call again.
操作结果<std::int64_t> 从字节序数写入(传输连接 连接, const 字符串& 文字, std::int64_t 开始);
操作结果<std::int64_t> 从字节序数写入字节串(传输连接 连接, const 字节串& 字节, std::int64_t 开始);
// Running out of time is reported as success with no event bits, so callers must look at the value
// and not only at the case.
操作结果<std::int64_t> 等待(传输连接 连接, std::int64_t 关注, std::int64_t 限时毫秒);
操作结果<std::int64_t> 获取本地端口(传输连接 连接);
操作结果<空值> 设置无延迟(传输连接 连接, bool 开);
操作结果<空值> 关闭写入(传输连接 连接);
操作结果<空值> 关闭(传输连接 连接);

操作结果<std::int64_t> 写入(传输连接 连接, const 字符串& 文字);
操作结果<std::int64_t> 写入字节串(传输连接 连接, const 字节串& 字节);
操作结果<std::int64_t> 等待可读(传输连接 连接, std::int64_t 限时毫秒);
操作结果<std::int64_t> 等待可写(传输连接 连接, std::int64_t 限时毫秒);
字符串 错误消息(std::int64_t 结果码);
}  // namespace 实现

using 数据结构::函数操作::柯里化;

// (事件 ÷ 标志) − (事件 ÷ (标志 × 2)) × 2 ≠ 0；标志为 0 时恒假。
inline constexpr auto 事件包含 = 柯里化<&实现::事件包含>;
inline constexpr auto 事件可读吗 = 柯里化<&实现::事件可读吗>;
inline constexpr auto 事件可写吗 = 柯里化<&实现::事件可写吗>;
inline constexpr auto 事件错误吗 = 柯里化<&实现::事件错误吗>;
inline constexpr auto 事件挂断吗 = 柯里化<&实现::事件挂断吗>;

// 在主机与端口上监听（空主机即通配地址）。
inline constexpr auto 监听 = 柯里化<&实现::监听>;
// 开始连接：立即成功，或 暂需等待(连接)——等可写后调 完成连接。
inline constexpr auto 开始连接 = 柯里化<&实现::开始连接>;
// May answer 暂需等待 again; then wait for writability once more and retry with the connection it
// returns.
inline constexpr auto 完成连接 = 柯里化<&实现::完成连接>;
inline constexpr auto 接受 = 柯里化<&实现::接受>;
// 至多读 最多字节；对端关闭为 连接已关闭。
inline constexpr auto 读取 = 柯里化<&实现::读取>;
inline constexpr auto 读取字节串 = 柯里化<&实现::读取字节串>;
// 一次发送，报告实际发出的字节数（可能少于所给）。
inline constexpr auto 从字节序数写入 = 柯里化<&实现::从字节序数写入>;
inline constexpr auto 从字节序数写入字节串 = 柯里化<&实现::从字节序数写入字节串>;
// 等到就绪或限时到（事件为 0）。
inline constexpr auto 等待 = 柯里化<&实现::等待>;
inline constexpr auto 获取本地端口 = 柯里化<&实现::获取本地端口>;
inline constexpr auto 设置无延迟 = 柯里化<&实现::设置无延迟>;
inline constexpr auto 关闭写入 = 柯里化<&实现::关闭写入>;
inline constexpr auto 关闭 = 柯里化<&实现::关闭>;
inline constexpr auto 写入 = 柯里化<&实现::写入>;
inline constexpr auto 写入字节串 = 柯里化<&实现::写入字节串>;
inline constexpr auto 等待可读 = 柯里化<&实现::等待可读>;
inline constexpr auto 等待可写 = 柯里化<&实现::等待可写>;
inline constexpr auto 错误消息 = 柯里化<&实现::错误消息>;

}  // namespace 标准库::网络::传输控制协议
