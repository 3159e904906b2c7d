/*
 * Wraps non-blocking TCP sockets as functions that return a (code, value) pair. Code 0 is success,
 * a negative code is a negated errno or a shifted resolver error, and 1 means the operation would
 * block or is still in progress; reading adds 2 for a peer that has closed. A caller that gets 1
 * waits with 禾川_传输控制协议_等待 and tries again, or finishes a connect with 禾川_传输控制协议_完成连接. Descriptors
 * handed out belong to the caller, who must close them.
 */
#include "运行时支持库/原生/套接字.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "运行时支持库/原生/系统调用.hpp"

namespace {

using 结果对 = std::pair<std::int64_t, std::int64_t>;

// Moves resolver codes away from errno values so both fit in one result code. A resolver code of
// -2 becomes -20002, and 禾川_传输控制协议_错误消息 adds 20000 to get -2 back.
constexpr std::int64_t 解析器错误基数 = 20000;
constexpr std::int64_t 最大三十一位 = std::numeric_limits<std::int32_t>::max();

// SIGPIPE 的抑制：有套接字选项的平台（macOS）在套接字上关掉它；各处发送另带 MSG_NOSIGNAL。
#if defined(SO_NOSIGPIPE)
int 禁止管道信号(int 描述符) {
  const int 一 = 1;
  return ::setsockopt(描述符, SOL_SOCKET, SO_NOSIGPIPE, &一, sizeof 一) == -1 ? errno : 0;
}
#else
int 禁止管道信号(int) { return 0; }
#endif

// 每个造出或接受的套接字都经这里：非阻塞、执行时关闭、不发 SIGPIPE。返回第一处失败的错误号。
int 设置套接字非阻塞且执行时关闭(int 描述符) {
  if (const int 错 = 禾川_设为非阻塞(描述符)) return 错;
  if (const int 错 = 禾川_设为执行时关闭(描述符)) return 错;
  return 禁止管道信号(描述符);
}

// 关掉描述符而不动 errno 之外的东西；错误号由调用者先行保存。
void 关掉(int 描述符) { ::close(描述符); }

bool 端口合法吗(std::int64_t 端口) { return 端口 >= 0 && 端口 <= 65535; }

// 解析主机与端口；失败给解析器的结果码。成功时 *列表 须由调用者 freeaddrinfo。
std::int64_t 解析(const 字符串& 主机, std::int64_t 端口, bool 被动, addrinfo** 列表) {
  // A 64-bit number needs at most 20 characters with its sign, plus the final zero, so 24 is
  // enough.
  char 服务[24];
  std::snprintf(服务, sizeof 服务, "%lld", static_cast<long long>(端口));
  addrinfo 提示{};
  提示.ai_flags = 被动 ? AI_PASSIVE : 0;
  // Allows both IPv4 and IPv6, which is why the callers walk a list of addresses.
  提示.ai_family = AF_UNSPEC;
  提示.ai_socktype = SOCK_STREAM;
  提示.ai_protocol = IPPROTO_TCP;
  *列表 = nullptr;
  // An empty host becomes a null node name. With AI_PASSIVE that yields the wildcard address, so
  // listening on an empty host means all interfaces.
  const int r = ::getaddrinfo(主机.空吗() ? nullptr : 主机.c串(), 服务, &提示, 列表);
  return r == 0 ? 0 : static_cast<std::int64_t>(r) - 解析器错误基数;
}

// 读取的两种形式：最多字节 至多 上限。小块用栈上的临时缓冲，大块向 malloc 要。
std::pair<std::int64_t, 字符串> 收(std::int64_t 描述符, std::int64_t 最多字节, std::int64_t 上限) {
  if (最多字节 < 0 || 最多字节 > 上限) return {-EINVAL, 字符串()};
  // Answered without calling recv, whose return of 0 would be taken below for a closed peer.
  if (最多字节 == 0) return {0, 字符串()};
  const auto n = static_cast<std::size_t>(最多字节);
  char 栈块[16384];
  char* 块 = 栈块;
  if (n > sizeof 栈块) {
    块 = static_cast<char*>(std::malloc(n));
    if (块 == nullptr) return {-ENOMEM, 字符串()};
  }
  const ssize_t k = 禾川_重试中断([&] { return ::recv(static_cast<int>(描述符), 块, n, 0); });
  // Taken right after recv, before the copy and the free can change errno. It only has meaning
  // when k is -1.
  const int 错 = errno;
  std::pair<std::int64_t, 字符串> 结果;
  if (k > 0) {
    结果 = {0, 字符串::复制(块, static_cast<std::size_t>(k))};
  } else if (k == 0) {
    // Zero bytes from a non-empty request means the peer has finished sending, so it gets its own
    // code, apart from an empty success.
    结果 = {2, 字符串()};
  } else if (错 == EAGAIN || 错 == EWOULDBLOCK) {
    结果 = {1, 字符串()};
  } else {
    结果 = {-错, 字符串()};
  }
  if (块 != 栈块) std::free(块);
  return 结果;
}

结果对 发(std::int64_t 描述符, const 字符串& 文字, std::int64_t 开始) {
  const auto 长 = static_cast<std::int64_t>(文字.长度());
  if (开始 < 0 || 开始 > 长) return {-EINVAL, 0};
  // Nothing left to send, which also covers an empty text, so no system call is made.
  if (开始 == 长) return {0, 0};
  const char* 起 = 文字.数据() + 开始;
  const auto n = static_cast<std::size_t>(长 - 开始);
  const ssize_t k = 禾川_重试中断([&] { return ::send(static_cast<int>(描述符), 起, n, MSG_NOSIGNAL); });
  // The count may be less than asked. With 100 bytes, 开始 40 and k 25, the caller goes on from 65.
  if (k >= 0) return {0, k};
  const int 错 = errno;
  if (错 == EAGAIN || 错 == EWOULDBLOCK) return {1, 0};
  return {-错, 0};
}

std::pair<std::int64_t, std::monostate> 空结果(int 返回值) {
  if (返回值 == -1) return {-errno, {}};
  return {0, {}};
}

}  // namespace

结果对 禾川_传输控制协议_监听(const 字符串& 主机, std::int64_t 端口, std::int64_t 积压) {
  if (积压 < 0 || 积压 > 最大三十一位 || !端口合法吗(端口)) return {-EINVAL, -1};
  addrinfo* 列表 = nullptr;
  if (const std::int64_t r = 解析(主机, 端口, true, &列表)) return {r, -1};
  // Reported only if no address in the list was tried; each failed attempt replaces it, so the
  // last failure is the one returned.
  int 记下的错 = EADDRNOTAVAIL;
  int 成 = -1;
  // Stops at the first address that can be bound and listened on, so one call gives one listening
  // socket.
  for (addrinfo* a = 列表; a != nullptr && 成 == -1; a = a->ai_next) {
    const int 描述符 = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (描述符 == -1) {
      记下的错 = errno;
      continue;
    }
    const int 一 = 1;
    int 错 = 设置套接字非阻塞且执行时关闭(描述符);
    // Has to be set before bind to have an effect on it. Each step in this chain runs only if 错 is
    // still 0, so the first error is kept.
    if (错 == 0 && ::setsockopt(描述符, SOL_SOCKET, SO_REUSEADDR, &一, sizeof 一) == -1) 错 = errno;
    if (错 == 0 && ::bind(描述符, a->ai_addr, a->ai_addrlen) == -1) 错 = errno;
    if (错 == 0 && ::listen(描述符, static_cast<int>(积压)) == -1) 错 = errno;
    if (错 == 0) {
      成 = 描述符;
    } else {
      记下的错 = 错;
      关掉(描述符);
    }
  }
  ::freeaddrinfo(列表);
  if (成 == -1) return {-记下的错, -1};
  return {0, 成};
}

结果对 禾川_传输控制协议_开始连接(const 字符串& 主机, std::int64_t 端口) {
  // An empty host is refused here, unlike in listening, because 解析 would turn it into a null node
  // name.
  if (主机.空吗() || !端口合法吗(端口)) return {-EINVAL, -1};
  addrinfo* 列表 = nullptr;
  if (const std::int64_t r = 解析(主机, 端口, false, &列表)) return {r, -1};
  int 记下的错 = ECONNREFUSED;
  结果对 结果{0, -1};
  // Addresses are tried in resolver order until one connects at once or is in progress. Later
  // addresses are not tried after that.
  for (addrinfo* a = 列表; a != nullptr && 结果.second == -1; a = a->ai_next) {
    const int 描述符 = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (描述符 == -1) {
      记下的错 = errno;
      continue;
    }
    if (const int 错 = 设置套接字非阻塞且执行时关闭(描述符)) {
      记下的错 = 错;
      关掉(描述符);
      continue;
    }
    // 不重试 connect：被打断的连接在后台继续，与“正在进行”同样处理。
    if (::connect(描述符, a->ai_addr, a->ai_addrlen) == 0) {
      结果 = {0, 描述符};
      break;
    }
    const int 错 = errno;
    if (错 == EINPROGRESS || 错 == EALREADY || 错 == EINTR) {
      // The descriptor is handed over although the connection is not ready: the caller waits for
      // it to become writable and then asks 禾川_传输控制协议_完成连接 for the outcome.
      结果 = {1, 描述符};
      break;
    }
    记下的错 = 错;
    关掉(描述符);
  }
  ::freeaddrinfo(列表);
  if (结果.second == -1) return {-记下的错, -1};
  return 结果;
}

结果对 禾川_传输控制协议_完成连接(std::int64_t 描述符) {
  // Reading SO_ERROR also clears it, so a failure is reported once. Call this after the wait shows
  // the socket writable, since no pending error before then does not prove a connection. The
  // descriptor stays open in every outcome, and closing it is left to the caller.
  int 待决 = 0;
  socklen_t 长 = sizeof 待决;
  if (::getsockopt(static_cast<int>(描述符), SOL_SOCKET, SO_ERROR, &待决, &长) == -1) {
    return {-errno, 描述符};
  }
  if (待决 == EINPROGRESS || 待决 == EALREADY) return {1, 描述符};
  if (待决 != 0) return {-待决, 描述符};
  return {0, 描述符};
}

结果对 禾川_传输控制协议_接受(std::int64_t 监听描述符) {
  const int 新 = 禾川_重试中断([&] { return ::accept(static_cast<int>(监听描述符), nullptr, nullptr); });
  if (新 == -1) {
    const int 错 = errno;
    if (错 == EAGAIN || 错 == EWOULDBLOCK) return {1, -1};
    return {-错, -1};
  }
  // Accepted sockets are set up here rather than relying on flags from the listening socket. If
  // that fails, the new socket is closed so it does not leak.
  if (const int 错 = 设置套接字非阻塞且执行时关闭(新)) {
    关掉(新);
    return {-错, -1};
  }
  return {0, 新};
}

std::pair<std::int64_t, 字符串> 禾川_传输控制协议_读取(std::int64_t 描述符, std::int64_t 最多字节) {
  // 文字的长度上限是 2^32 − 2，故只收到 4294967294。
  return 收(描述符, 最多字节, 4294967294LL);
}

std::pair<std::int64_t, 字节串> 禾川_传输控制协议_读取字节串(std::int64_t 描述符, std::int64_t 最多字节) {
  return 收(描述符, 最多字节, 4294967295LL);
}

结果对 禾川_传输控制协议_从字节序数写入(std::int64_t 描述符, const 字符串& 文字, std::int64_t 开始) {
  return 发(描述符, 文字, 开始);
}

结果对 禾川_传输控制协议_从字节序数写入字节串(std::int64_t 描述符, const 字节串& 字节, std::int64_t 开始) {
  return 发(描述符, 字节, 开始);
}

结果对 禾川_传输控制协议_等待(std::int64_t 描述符, std::int64_t 关注, std::int64_t 限时毫秒) {
  if (关注 < 1 || 关注 > 3 || 限时毫秒 < -1 || 限时毫秒 > 最大三十一位) return {-EINVAL, 0};
  pollfd 项{};
  项.fd = static_cast<int>(描述符);
  项.events = static_cast<short>(((关注 & 1) ? POLLIN : 0) | ((关注 & 2) ? POLLOUT : 0));
  // 被打断就以完整的时限重来。
  const int n = 禾川_重试中断([&] { return ::poll(&项, 1, static_cast<int>(限时毫秒)); });
  if (n == -1) return {-errno, 0};
  // A timeout is a success with an empty mask, so callers must test the mask as well as the code.
  if (n == 0) return {0, 0};
  // A descriptor that is not open is an error here, whereas the multi-descriptor wait reports it
  // as event bit 4.
  if (项.revents & POLLNVAL) return {-EBADF, 0};
  std::int64_t 事件 = 0;
  if (项.revents & (POLLIN | POLLPRI)) 事件 |= 1;
  if (项.revents & POLLOUT) 事件 |= 2;
  if (项.revents & POLLERR) 事件 |= 4;
  if (项.revents & POLLHUP) 事件 |= 8;
  return {0, 事件};
}

结果对 禾川_传输控制协议_获取本地端口(std::int64_t 描述符) {
  // Large enough for either address family; the family filled in by getsockname decides which view
  // is read.
  sockaddr_storage 地址{};
  static_assert(sizeof 地址 == 128);
  socklen_t 长 = sizeof 地址;
  if (::getsockname(static_cast<int>(描述符), reinterpret_cast<sockaddr*>(&地址), &长) == -1) {
    return {-errno, -1};
  }
  // The port is stored in network byte order, hence ntohs.
  if (地址.ss_family == AF_INET) return {0, ntohs(reinterpret_cast<const sockaddr_in*>(&地址)->sin_port)};
  if (地址.ss_family == AF_INET6) return {0, ntohs(reinterpret_cast<const sockaddr_in6*>(&地址)->sin6_port)};
  return {-EAFNOSUPPORT, -1};
}

std::pair<std::int64_t, std::monostate> 禾川_传输控制协议_设置无延迟(std::int64_t 描述符, bool 开) {
  const int 值 = 开 ? 1 : 0;
  return 空结果(::setsockopt(static_cast<int>(描述符), IPPROTO_TCP, TCP_NODELAY, &值, sizeof 值));
}

std::pair<std::int64_t, std::monostate> 禾川_传输控制协议_关闭写入(std::int64_t 描述符) {
  return 空结果(::shutdown(static_cast<int>(描述符), SHUT_WR));
}

std::pair<std::int64_t, std::monostate> 禾川_传输控制协议_关闭(std::int64_t 描述符) {
  // close 被打断时描述符已经释放，不可重试。
  return 空结果(::close(static_cast<int>(描述符)));
}

字符串 禾川_传输控制协议_错误消息(std::int64_t 结果码) {
  const char* 消息 = nullptr;
  // Accepts -20100 to -19900, which is resolver codes -100 to 100, so platforms with negative and
  // with positive resolver codes both work.
  if (结果码 + 20100 >= 0 && 结果码 + 20100 <= 200) {
    消息 = ::gai_strerror(static_cast<int>(结果码 + 解析器错误基数));
  } else {
    // 取绝对值时防住最小值的溢出。
    const std::uint64_t 绝对 =
        结果码 < 0 ? 0 - static_cast<std::uint64_t>(结果码) : static_cast<std::uint64_t>(结果码);
    // A magnitude that does not fit an int cannot be an errno, so it is described as EINVAL.
    const int 错误号 = 绝对 > static_cast<std::uint64_t>(最大三十一位) ? EINVAL : static_cast<int>(绝对);
    消息 = std::strerror(错误号);
  }
  if (消息 == nullptr || *消息 == '\0') return "未知传输控制协议错误";
  return 字符串::复制C串(消息);
}
