// 超文本传输协议测试用的小服务器：测试进程里的一个线程，在回环上监听，接一个连接，按给定的
// 做法应答。用阻塞的 POSIX 套接字写成，不经被测的库。
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace 测试支持::超文本 {

// 本进程打开的描述符数。
inline int 描述符数() {
  int n = 0;
  // The iterator itself holds a descriptor on the directory, which is counted too. The number is
  // therefore one too high each time, and only differences between two calls mean something.
  for ([[maybe_unused]] const auto& 项 : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// 等 fd 可读，最多 毫秒；超时为 false。
inline bool 等可读(int fd, int 毫秒) {
  pollfd p{fd, POLLIN, 0};
  int r;
  // A signal can interrupt poll; the wait then starts again with the full time.
  do r = ::poll(&p, 1, 毫秒);
  while (r == -1 && errno == EINTR);
  // Hang-up and error events also count as readable, so the caller's next recv gets to see the end
  // or the error.
  return r > 0;
}

inline void 发(int fd, const std::string& 字节) {
  std::size_t 已 = 0;
  while (已 < 字节.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL keeps a closed peer from
    // killing the test process with SIGPIPE.
    const ssize_t k = ::send(fd, 字节.data() + 已, 字节.size() - 已, MSG_NOSIGNAL);
    if (k <= 0) return;
    已 += static_cast<std::size_t>(k);
  }
}

// 读一个请求：标头块加 Content-Length 所说的正文。对端关闭或 5 秒没动静就交回已收到的。
inline std::string 读请求(int fd) {
  std::string 得;
  for (;;) {
    const auto 尾 = 得.find("\r\n\r\n");
    if (尾 != std::string::npos) {
      std::size_t 长 = 0;
      const auto 处 = 得.find("Content-Length: ");
      // Only a match before the end marker counts, so the same words in a body are ignored. 16 is
      // the length of "Content-Length: "; without that header the body length stays 0.
      if (处 != std::string::npos && 处 < 尾) 长 = std::stoul(得.substr(处 + 16));
      // With the marker at 60 and a body of 3 bytes, the request is complete at 60 + 4 + 3 = 67
      // bytes.
      if (得.size() >= 尾 + 4 + 长) return 得;
    }
    if (!等可读(fd, 5000)) return 得;
    char 块[65536];
    const ssize_t k = ::recv(fd, 块, sizeof 块, 0);
    if (k <= 0) return 得;
    得.append(块, static_cast<std::size_t>(k));
  }
}

// 等对端关闭（最多 5 秒）。
inline void 等对端关闭(int fd) {
  char 块[4096];
  while (等可读(fd, 5000)) {
    if (::recv(fd, 块, sizeof 块, 0) <= 0) return;
  }
}

// 以复位（RST）结束连接。
inline void 复位(int fd) {
  // Lingering switched on with zero seconds makes the later close send a reset. The close itself
  // is left to the server thread.
  const linger 立即{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &立即, sizeof 立即);
}

inline void 睡(int 毫秒) { std::this_thread::sleep_for(std::chrono::milliseconds(毫秒)); }

// 只接一个连接的服务器。做法 在服务器线程上以接受的描述符调用，返回后描述符被关掉。
class 单连服务器 {
 public:
  explicit 单连服务器(std::function<void(int)> 做法, const char* 地址 = "127.0.0.1", int 端口 = 0)
      : 做法_(std::move(做法)) {
    // A colon in the address marks it as IPv6.
    const bool 六 = std::strchr(地址, ':') != nullptr;
    监听_ = ::socket(六 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    const int 一 = 1;
    ::setsockopt(监听_, SOL_SOCKET, SO_REUSEADDR, &一, sizeof 一);
    sockaddr_storage 址{};
    socklen_t 长;
    if (六) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&址);
      a->sin6_family = AF_INET6;
      a->sin6_port = htons(static_cast<std::uint16_t>(端口));
      ::inet_pton(AF_INET6, 地址, &a->sin6_addr);
      长 = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&址);
      a->sin_family = AF_INET;
      a->sin_port = htons(static_cast<std::uint16_t>(端口));
      ::inet_pton(AF_INET, 地址, &a->sin_addr);
      长 = sizeof *a;
    }
    if (::bind(监听_, reinterpret_cast<sockaddr*>(&址), 长) == -1 || ::listen(监听_, 4) == -1) {
      ::close(监听_);
      // After a failed bind or listen no thread is started, and callers learn of it through 在听吗.
      监听_ = -1;
      return;
    }
    长 = sizeof 址;
    ::getsockname(监听_, reinterpret_cast<sockaddr*>(&址), &长);
    // Read back from the kernel, because port 0 asks it to choose one.
    端口_ = ntohs(六 ? reinterpret_cast<sockaddr_in6*>(&址)->sin6_port : reinterpret_cast<sockaddr_in*>(&址)->sin_port);
    线程_ = std::thread([this] {
      // The time limit lets the thread end even if nobody connects; otherwise the join would hang.
      if (!等可读(监听_, 10000)) return;
      const int c = ::accept(监听_, nullptr, nullptr);
      if (c == -1) return;
      做法_(c);
      ::close(c);
    });
  }
  // The thread holds this, so the object must not be copied.
  单连服务器(const 单连服务器&) = delete;
  单连服务器& operator=(const 单连服务器&) = delete;
  // Join first, close afterwards: the thread may still be polling or accepting on the listener.
  ~单连服务器() {
    等完();
    if (监听_ >= 0) ::close(监听_);
  }

  bool 在听吗() const { return 监听_ >= 0; }
  int 端口() const { return 端口_; }
  // 等服务器线程处理完它那一个连接。
  void 等完() {
    // The check allows repeated calls, such as one from a test and another from the destructor.
    if (线程_.joinable()) 线程_.join();
  }

 private:
  std::function<void(int)> 做法_;
  int 监听_ = -1;
  int 端口_ = 0;
  std::thread 线程_;
};

}  // namespace 测试支持::超文本
