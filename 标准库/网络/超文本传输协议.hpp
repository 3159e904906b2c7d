// 超文本传输协议：阻塞式 HTTP/1.1 客户端，只管明文的 http:// 网址。一次交换：在内存里编好整个
// 请求，开一条 TCP 连接，写完请求，读到服务器关闭连接，关掉连接，把收到的解析成 `响应`。
// 不复用连接、不跟随重定向、不加密、不解码正文：请求总带 "Connection: close"，响应里标头块之后
// 的一切原样就是正文（分块传输的正文连同分块框架一起交回）。
//
// 时限 `超时毫秒数` 约束的是每一次等套接字就绪，不是整个交换：每次等待都重新给满时限；主机名
// 解析不受它约束。`获取` 与 `提交` 用 30000。每种失败——网址不对、超时、响应不合格式——都是带
// 固定消息的事故；交换中途无论在哪一步出事，连接都在事故到达调用者之前关掉，不漏描述符。
// 编制与解析的各个部件也是公开的操作；文字里的位置都按字节算，收到的字节原样传递、不校验 UTF-8。
//
// 线程：无共享状态；交换期间阻塞调用者的线程。事故只应在主线程上抛出与捕捉。
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "运行时支持库/原生/字符串.hpp"
#include "标准库/数据结构/函数操作.hpp"
#include "标准库/网络/传输控制协议.hpp"

namespace 标准库::网络::超文本传输协议 {

void 模块初始化();

using 传输控制协议::传输连接;
using 传输控制协议::操作结果;

// 标头：（名称, 值），大小写与空白照给的用；可以重复，列表保持次序。
using 标头 = std::pair<字符串, 字符串>;

struct 网址信息 {
  字符串 主机;
  std::int64_t 端口;
  字符串 目标;
};

struct 响应 {
  std::int64_t 状态码;  // 100 至 599
  字符串 原因短语;
  std::vector<标头> 标头们;  // 收到的次序
  字符串 正文;
};

namespace 实现 {
响应 获取(const 字符串& 网址);
响应 提交(const 字符串& 网址, const 字符串& 正文);
响应 请求网址(const 字符串& 方法, const 字符串& 网址, const std::vector<标头>& 标头们, const 字符串& 正文,
              std::int64_t 超时毫秒数);
响应 发送请求(const 字符串& 方法, const 字符串& 主机, std::int64_t 端口, const 字符串& 目标,
              const std::vector<标头>& 标头们, const 字符串& 正文, std::int64_t 超时毫秒数);

网址信息 解析明文网址(const 字符串& 网址);
字符串 编制请求(const 字符串& 方法, const 字符串& 主机, std::int64_t 端口, const 字符串& 目标,
                const std::vector<标头>& 标头们, const 字符串& 正文);
字符串 编制标头(const 标头& 头);
字符串 编制标头们(const std::vector<标头>& 标头们);
字符串 主机标头值(const 字符串& 主机, std::int64_t 端口);
响应 解析响应(const 字符串& 原始);
std::pair<std::int64_t, 字符串> 解析状态行(const 字符串& 行);
标头 解析标头行(const 字符串& 行);
std::vector<标头> 解析标头行们(const std::vector<字符串>& 行们);
传输连接 建立连接(const 字符串& 主机, std::int64_t 端口, std::int64_t 超时毫秒数);
传输连接 等待连接完成(传输连接 连接, std::int64_t 超时毫秒数);
void 确认有事件(const 操作结果<std::int64_t>& 等待结果);
void 写完整(传输连接 连接, const 字符串& 文字, std::int64_t 超时毫秒数);
字符串 读取完整(传输连接 连接, std::int64_t 超时毫秒数);
bool 含换行吗(const 字符串& 文字);
std::vector<字符串> 按字符串分隔(const 字符串& 分隔符, const 字符串& 文字);
字符串 去除开头空白(const 字符串& 文字);
[[noreturn]] void 中止为(const 字符串& 消息);
}  // namespace 实现

using 数据结构::函数操作::柯里化;

// GET，无附加标头、空正文、时限 30000。
inline constexpr auto 获取 = 柯里化<&实现::获取>;
// POST，无附加标头、时限 30000。
inline constexpr auto 提交 = 柯里化<&实现::提交>;
// 解析网址再 发送请求。
inline constexpr auto 请求网址 = 柯里化<&实现::请求网址>;
// 编好请求（有误则在联网之前失败）、连接、写完、读到关闭、关掉连接、解析。
inline constexpr auto 发送请求 = 柯里化<&实现::发送请求>;

// "http://" 主机[:端口][/目标]；无端口为 80，无目标为 "/"。端口取最后一个冒号之后，须在 1 至 65535。
inline constexpr auto 解析明文网址 = 柯里化<&实现::解析明文网址>;
// 请求行、Host、Connection: close、Content-Length（总有）、调用者的标头依次、空行、正文。
inline constexpr auto 编制请求 = 柯里化<&实现::编制请求>;
// 名称 ": " 值 CR LF；名称或值含换行、名称含冒号都是事故。
inline constexpr auto 编制标头 = 柯里化<&实现::编制标头>;
inline constexpr auto 编制标头们 = 柯里化<&实现::编制标头们>;
// 端口为 80 时只是主机，否则 主机 ":" 端口。
inline constexpr auto 主机标头值 = 柯里化<&实现::主机标头值>;
// 头一个 CR LF CR LF 之前是状态行与标头行，之后原样是正文。
inline constexpr auto 解析响应 = 柯里化<&实现::解析响应>;
// "HTTP/…" 空格 状态码 空格 原因短语 → (状态码, 原因短语)。
inline constexpr auto 解析状态行 = 柯里化<&实现::解析状态行>;
// 头一个冒号之前是名称（原样），之后去掉开头空白是值。
inline constexpr auto 解析标头行 = 柯里化<&实现::解析标头行>;
inline constexpr auto 解析标头行们 = 柯里化<&实现::解析标头行们>;
// 开始连接，需要时等它完成；得到已连上的连接。失败时不留下打开的描述符。
inline constexpr auto 建立连接 = 柯里化<&实现::建立连接>;
inline constexpr auto 等待连接完成 = 柯里化<&实现::等待连接完成>;
// 等待的结果须是有事件；时限到了即事故“网络操作超时”。
inline constexpr auto 确认有事件 = 柯里化<&实现::确认有事件>;
// 从上次写到的位置接着写，直到写完。
inline constexpr auto 写完整 = 柯里化<&实现::写完整>;
// 每次至多读 4096 字节，攒进一块缓冲，直到对端关闭。
inline constexpr auto 读取完整 = 柯里化<&实现::读取完整>;
// 含 CR 或 LF。
inline constexpr auto 含换行吗 = 柯里化<&实现::含换行吗>;
// 按分隔符切开；空段保留，结果至少一段。
inline constexpr auto 按字符串分隔 = 柯里化<&实现::按字符串分隔>;
// 去掉开头的空格与水平制表符。
inline constexpr auto 去除开头空白 = 柯里化<&实现::去除开头空白>;
// 以消息抛出事故；不返回。
inline constexpr auto 中止为 = 柯里化<&实现::中止为>;

}  // namespace 标准库::网络::超文本传输协议
