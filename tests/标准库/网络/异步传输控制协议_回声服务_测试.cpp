// 回声服务示例：以子进程跑起来，200 条真实的回环连接同时连上；每条先送一小段并等它回来，
// 全部都回来了才送余下的（一次只伺候一条连接的服务过不了这一关），有的比套接字缓冲大得多，
// 送完即关写；每条连接收回的须与送出的逐字节相同，服务随后自己以 0 退出。还有用法与监听失败。
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/测试支持/运行子程序.hpp"

extern char** environ;

namespace {

#ifdef HC_ECHO_SERVER
const std::string 回声服务 = HC_ECHO_SERVER;
#else
// Without the macro the path is empty and the tests skip themselves.
const std::string 回声服务;
#endif

using 时钟 = std::chrono::steady_clock;

// 作为子进程跑着的服务：标准输入为 /dev/null，两路输出各接一根管道。
struct 服务进程 {
  pid_t 进程号 = -1;
  int 出 = -1, 误 = -1;
  std::string 出文, 误文;

  explicit 服务进程(const std::vector<std::string>& 参数) {
    int 出管[2], 误管[2];
    // O_CLOEXEC keeps the original pipe ends out of the child. The dup2 actions below give it
    // copies on 1 and 2, which do not carry the flag.
    EXPECT_EQ(::pipe2(出管, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(误管, O_CLOEXEC), 0);
    posix_spawn_file_actions_t 动作;
    posix_spawn_file_actions_init(&动作);
    posix_spawn_file_actions_addopen(&动作, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&动作, 出管[1], 1);
    posix_spawn_file_actions_adddup2(&动作, 误管[1], 2);
    std::vector<char*> 参;
    // posix_spawn wants mutable pointers. They point into 参数, which outlives the call.
    for (const auto& a : 参数) 参.push_back(const_cast<char*>(a.c_str()));
    参.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&进程号, 参[0], &动作, nullptr, 参.data(), environ), 0);
    posix_spawn_file_actions_destroy(&动作);
    ::close(出管[1]);
    ::close(误管[1]);
    // The parent has just closed its write ends; if it kept them, the read ends would never report
    // end of stream after the child exits.
    出 = 出管[0];
    误 = 误管[0];
  }

  // 读标准输出直到一个换行，至多等 秒数。
  std::string 读一行(int 秒数) {
    const auto 限 = 时钟::now() + std::chrono::seconds(秒数);
    while (出文.find('\n') == std::string::npos && 时钟::now() < 限) {
      pollfd p{出, POLLIN, 0};
      // Waits in slices of 100 ms so that the deadline is checked even when nothing arrives, and
      // gives up when the stream ends without a newline.
      if (::poll(&p, 1, 100) == 1 && !读入(出, 出文)) break;
    }
    const auto 尾 = 出文.find('\n');
    // The line is copied, not removed, so 出文 still holds the complete output for the final
    // comparison.
    return 尾 == std::string::npos ? std::string() : 出文.substr(0, 尾);
  }

  // 等它退出（收齐两路输出），返回退出状态；超时即杀掉并返回 −1。
  int 等结束(int 秒数) {
    const auto 限 = 时钟::now() + std::chrono::seconds(秒数);
    bool 出完 = false, 误完 = false;
    while ((!出完 || !误完) && 时钟::now() < 限) {
      // A finished stream is passed as -1, which poll ignores and reports with no events.
      pollfd p[2] = {{出完 ? -1 : 出, POLLIN, 0}, {误完 ? -1 : 误, POLLIN, 0}};
      ::poll(p, 2, 100);
      if (p[0].revents && !读入(出, 出文)) 出完 = true;
      if (p[1].revents && !读入(误, 误文)) 误完 = true;
    }
    int 状态 = 0;
    // One stream is still open at the deadline, so the child may still be running, and waiting
    // without killing it could block forever.
    if (!出完 || !误完) {
      ::kill(进程号, SIGKILL);
      ::waitpid(进程号, &状态, 0);
      进程号 = -1;
      return -1;
    }
    ::waitpid(进程号, &状态, 0);
    // Once reaped, the process number may be reused. Resetting it keeps the destructor from
    // killing a stranger.
    进程号 = -1;
    // A child ended by a signal has no exit status and is reported as -1.
    return WIFEXITED(状态) ? WEXITSTATUS(状态) : -1;
  }

  ~服务进程() {
    // Reached with a live number when a test stops early on a failed ASSERT, so the server does
    // not outlive the test.
    if (进程号 > 0) {
      ::kill(进程号, SIGKILL);
      ::waitpid(进程号, nullptr, 0);
    }
    ::close(出);
    ::close(误);
  }

 private:
  // 读一次追加；读到流尾或出错返回 false。
  static bool 读入(int 描述符, std::string& 到) {
    char 缓冲[4096];
    const ssize_t n = ::read(描述符, 缓冲, sizeof 缓冲);
    // An interrupted read returns true without data, so the caller simply tries again.
    if (n <= 0) return n < 0 && errno == EINTR;
    到.append(缓冲, static_cast<std::size_t>(n));
    return true;
  }
};

// 一个客户：非阻塞套接字，要送的字节、已送的、收回的。
struct 客户 {
  // The descriptor is opened by 连上 and closed by the test; this struct does not own it.
  int 描述符 = -1;
  std::string 送;
  std::size_t 已送 = 0;
  std::string 收;
  bool 关了写 = false, 收完 = false;
  std::string 错误;
};

int 连上(int 端口) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in 址{};
  址.sin_family = AF_INET;
  址.sin_port = htons(static_cast<std::uint16_t>(端口));
  址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int r = ::connect(s, reinterpret_cast<sockaddr*>(&址), sizeof 址);
  // A non-blocking connect normally returns EINPROGRESS; the poll loop later sees the socket
  // become writable.
  EXPECT_TRUE(r == 0 || errno == EINPROGRESS) << std::strerror(errno);
  const int 开 = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &开, sizeof 开);
  return s;
}

// 用一个 poll 循环同时驱动所有客户：每个至多送到 送到(c) 字节；全部 为真时送完即关写，
// 读到流尾为止，否则读回 送到(c) 字节为止。全都到了返回 true，过了期限返回 false。
template <class 上限函数>
bool 驱动(std::vector<客户>& 们, 上限函数 送到, bool 全部, 时钟::time_point 期限) {
  std::vector<char> 缓冲(1 << 16);
  for (;;) {
    // Rebuilt every round, because finished clients drop out and the wanted events change. 谁 runs
    // parallel to 描述, so index i names the same client in both.
    std::vector<pollfd> 描述;
    std::vector<客户*> 谁;
    for (auto& c : 们) {
      const std::size_t 限 = 送到(c);
      // Closes the write side once, when the last byte has been handed to the socket. A client
      // with nothing to send gets here in its first round.
      if (全部 && c.已送 == c.送.size() && !c.关了写) {
        ::shutdown(c.描述符, SHUT_WR);
        c.关了写 = true;
      }
      const bool 够了 = 全部 ? c.收完 : (c.收.size() >= 限 || c.收完);
      if (够了) continue;
      // Asks for POLLOUT only while bytes remain. An idle socket is nearly always writable, and
      // poll would otherwise return at once and spin.
      描述.push_back({c.描述符, static_cast<short>(POLLIN | (c.已送 < 限 ? POLLOUT : 0)), 0});
      谁.push_back(&c);
    }
    if (描述.empty()) return true;
    if (时钟::now() > 期限) return false;
    ::poll(描述.data(), 描述.size(), 200);
    for (std::size_t i = 0; i < 描述.size(); ++i) {
      客户& c = *谁[i];
      const short 事 = 描述[i].revents;
      if (事 & POLLOUT) {
        // The subtraction cannot wrap, since POLLOUT was requested only with 已送 below the limit.
        // One call sends at most 256 KiB, so the other clients get their turn.
        const std::size_t 这次 = std::min<std::size_t>(送到(c) - c.已送, 1 << 18);
        // MSG_NOSIGNAL turns a broken connection into an error code; a SIGPIPE would end the whole
        // test program.
        const ssize_t n = ::send(c.描述符, c.送.data() + c.已送, 这次, MSG_NOSIGNAL);
        if (n > 0) c.已送 += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN) c.错误 = std::strerror(errno);
      }
      // Hang-ups and errors go through recv too, which then yields the remaining data, the end of
      // the stream or the error.
      if (事 & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(c.描述符, 缓冲.data(), 缓冲.size(), 0);
        if (n > 0) c.收.append(缓冲.data(), static_cast<std::size_t>(n));
        if (n == 0) c.收完 = true;
        if (n < 0 && errno != EAGAIN) {
          c.错误 = std::strerror(errno);
          // A broken client counts as finished so that it does not hold up the others until the
          // deadline; the recorded error fails the test later.
          c.收完 = true;
        }
      }
    }
  }
}

// 第 i 个客户要送的：以编号开头，各不相同；0 号什么也不送；每 40 个里有一个送 4 MiB 多。
std::string 载荷(int i) {
  if (i == 0) return {};
  // Client 13 sends 4194304 + 481 = 4194785 bytes and client 1 sends 7920. The small sizes lie
  // between 1 and 20000.
  const std::size_t 长 = i % 40 == 13 ? (4u << 20) + i * 37u : 1u + (i * 7919u) % 20000u;
  std::string 字节 = "客户 " + std::to_string(i) + "：";
  // The seed depends on the client, so bytes delivered to the wrong connection would show. The top
  // byte of x is used because the low bits of such a generator repeat quickly.
  std::uint32_t x = 2654435761u * static_cast<std::uint32_t>(i);
  while (字节.size() < 长) {
    x = x * 1664525u + 1013904223u;
    字节.push_back(static_cast<char>(x >> 24));  // 含零字节
  }
  // Also shortens the text when the opening label alone is longer than the chosen length.
  字节.resize(长);
  return 字节;
}

TEST(回声服务, 二百条连接同时伺候且各自收回送出的全部字节) {
  if (回声服务.empty()) GTEST_SKIP() << "没有构建示例";
  constexpr int 连接数 = 200;
  服务进程 服务({回声服务, "0", std::to_string(连接数)});
  const std::string 首行 = 服务.读一行(10);
  // rfind with position 0 tests for a prefix. The server's stderr is added to the message to
  // explain a missing line.
  ASSERT_EQ(首行.rfind("端口 ", 0), 0u) << 首行 << 服务.误文;
  const int 端口 = std::stoi(首行.substr(std::strlen("端口 ")));
  ASSERT_GT(端口, 0);

  std::vector<客户> 们(连接数);
  for (int i = 0; i < 连接数; ++i) {
    们[i].送 = 载荷(i);
    们[i].描述符 = 连上(端口);
  }
  // 第一关：每条先送至多 16 字节，等它全部回来；所有连接都回来了才进第二关。
  const auto 首段 = [](const 客户& c) { return std::min<std::size_t>(16, c.送.size()); };
  // No client closes its write side in this stage, so a server that reads one connection to its
  // end before taking the next would be stuck here.
  ASSERT_TRUE(驱动(们, 首段, false, 时钟::now() + std::chrono::seconds(30))) << "并非所有连接都同时得到伺候";
  // 第二关：送完余下的，关写，读到流尾。
  const auto 全文 = [](const 客户& c) { return c.送.size(); };
  ASSERT_TRUE(驱动(们, 全文, true, 时钟::now() + std::chrono::seconds(60))) << "回声没有在期限内完成";

  for (int i = 0; i < 连接数; ++i) {
    EXPECT_EQ(们[i].错误, "") << "客户 " << i;
    EXPECT_EQ(们[i].收.size(), 们[i].送.size()) << "客户 " << i;
    // Compares inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(们[i].收 == 们[i].送) << "客户 " << i << " 收回的字节与送出的不同";
    ::close(们[i].描述符);
  }
  // Has to run before the output is compared, since it collects the rest of both streams.
  EXPECT_EQ(服务.等结束(30), 0);
  EXPECT_EQ(服务.出文, "端口 " + std::to_string(端口) + "\n伺候完 200 条连接\n");
  EXPECT_EQ(服务.误文, "");
}

TEST(回声服务, 用法错误印出用法以二退出) {
  if (回声服务.empty()) GTEST_SKIP() << "没有构建示例";
  const std::string 用法 =
      "用法：回声服务 「端口」 [「连接数上限」]\n"
      "端口为 0 即由系统挑一个；给了上限，伺候完那么多条连接就退出。\n";
  // No arguments, no number, a port above 65535, a negative port, leading zeros, a bad limit, a
  // negative limit and one argument too many.
  const std::vector<std::vector<std::string>> 表 = {
      {}, {"abc"}, {"70000"}, {"-1"}, {"007"}, {"0", "x"}, {"0", "-3"}, {"0", "1", "2"},
  };
  for (const auto& 参数 : 表) {
    std::vector<std::string> 全 = {回声服务};
    全.insert(全.end(), 参数.begin(), 参数.end());
    const auto 果 = 测试支持::运行子程序(全);
    std::string 说明;
    for (const auto& a : 参数) 说明 += "「" + a + "」";
    EXPECT_EQ(果.退出码, 2) << 说明;
    EXPECT_EQ(果.标准输出, 用法) << 说明;
    EXPECT_EQ(果.错误输出, "") << 说明;
  }
}

TEST(回声服务, 端口已被占用即报错以一退出) {
  if (回声服务.empty()) GTEST_SKIP() << "没有构建示例";
  const int 占 = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in 址{};
  址.sin_family = AF_INET;
  址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port field is still zero, so the system assigns a free port, which getsockname reads back
  // below.
  ASSERT_EQ(::bind(占, reinterpret_cast<sockaddr*>(&址), sizeof 址), 0);
  ASSERT_EQ(::listen(占, 1), 0);
  socklen_t 长 = sizeof 址;
  ASSERT_EQ(::getsockname(占, reinterpret_cast<sockaddr*>(&址), &长), 0);
  // The socket stays open and listening until the child has finished; closing it earlier would
  // free the port.
  const auto 果 = 测试支持::运行子程序({回声服务, std::to_string(ntohs(址.sin_port))});
  ::close(占);
  EXPECT_EQ(果.退出码, 1);
  EXPECT_EQ(果.标准输出, "");
  EXPECT_EQ(果.错误输出, "回声服务：无法监听：" + std::string(std::strerror(EADDRINUSE)) + "\n");
}

}  // namespace
