// 套接字服务：回环上的真实监听者与客户端，参数检查与结果码成表。
#include "运行时支持库/原生/套接字.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using 对 = std::pair<std::int64_t, std::int64_t>;

// Owns up to three descriptors, with -1 for none. A test that closes one itself must set it back
// to -1, or the destructor closes that number again.
struct 连接组 {
  std::int64_t 监听 = -1, 客户 = -1, 服务 = -1;
  ~连接组() {
    for (auto d : {监听, 客户, 服务})
      if (d >= 0) ::close(static_cast<int>(d));
  }
};

// 等描述符到某种就绪，最多 2 秒。
std::int64_t 等(std::int64_t 描述符, std::int64_t 关注) {
  // A timeout returns code 0 with no events, so it is the second check that catches it. Both
  // checks are non-fatal and the caller carries on.
  auto [码, 事件] = 禾川_传输控制协议_等待(描述符, 关注, 2000);
  EXPECT_EQ(码, 0);
  EXPECT_NE(事件, 0) << "等待超时";
  return 事件;
}

// 在 主机 上监听任意端口，连上，接受。
void 连起来(const 字符串& 主机, 连接组& 组) {
  // Port 0 lets the system choose a free port, which is then read back for the client to use.
  auto [码, 监听] = 禾川_传输控制协议_监听(主机, 0, 16);
  // A fatal assertion leaves only this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE. Each descriptor is stored in 组 as soon as it is known, so that it is
  // closed even when a later step fails.
  ASSERT_EQ(码, 0) << 禾川_传输控制协议_错误消息(码).c串();
  组.监听 = 监听;
  auto [端码, 端口] = 禾川_传输控制协议_获取本地端口(监听);
  ASSERT_EQ(端码, 0);
  ASSERT_GT(端口, 0);
  auto [连码, 客户] = 禾川_传输控制协议_开始连接(主机, 端口);
  // Code 0 means connected at once, 1 that the connection is still in progress.
  ASSERT_TRUE(连码 == 0 || 连码 == 1) << 连码;
  组.客户 = 客户;
  if (连码 == 1) {
    // A non-blocking connect signals its end by becoming writable; only then can its outcome be
    // fetched.
    等(客户, 2);
    EXPECT_EQ(禾川_传输控制协议_完成连接(客户), (对{0, 客户}));
  }
  // The listener turns readable once a connection is queued. Accepting earlier could yield code 1
  // instead.
  等(监听, 1);
  auto [受码, 服务] = 禾川_传输控制协议_接受(监听);
  ASSERT_EQ(受码, 0);
  组.服务 = 服务;
}

void 查标志(std::int64_t 描述符) {
  const int d = static_cast<int>(描述符);
  EXPECT_TRUE(::fcntl(d, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(::fcntl(d, F_GETFD) & FD_CLOEXEC);
}

// TCP keeps no message boundaries, so the pieces are gathered until 要 bytes have come. Code 1
// means wait and retry; any other nonzero code, end of stream included, fails the check and stops
// the loop.
std::string 读完(std::int64_t 描述符, std::size_t 要) {
  std::string 得;
  while (得.size() < 要) {
    auto [码, 片] = 禾川_传输控制协议_读取(描述符, 4096);
    if (码 == 1) {
      等(描述符, 1);
      continue;
    }
    EXPECT_EQ(码, 0);
    if (码 != 0) break;
    得.append(片.视图());
  }
  return 得;
}

// Probes the first 4096 numbers and counts the open ones; equal counts before and after a call
// show that it left nothing open.
int 描述符数() {
  int n = 0;
  for (int d = 0; d < 4096; ++d)
    if (::fcntl(d, F_GETFD) != -1) ++n;
  return n;
}

// The parameter is the host text, so the same exchange runs over IPv4 and IPv6 loopback.
class 套接字回环 : public ::testing::TestWithParam<const char*> {};

TEST_P(套接字回环, 双向收发与流尾) {
  连接组 组;
  ASSERT_NO_FATAL_FAILURE(连起来(字符串::复制C串(GetParam()), 组));
  查标志(组.监听);
  查标志(组.客户);
  查标志(组.服务);

  // 什么都没到：暂不可读。
  EXPECT_EQ(禾川_传输控制协议_读取(组.服务, 10).first, 1);
  // 最多 0 字节：不碰套接字，得空。
  auto 零 = 禾川_传输控制协议_读取(-1, 0);
  EXPECT_EQ(零.first, 0);
  EXPECT_TRUE(零.second.空吗());

  const 字符串 话 = 字符串::复制(std::string_view("甲\0乙\r\n", 9));
  // The text is 3 + 1 + 3 + 2 = 9 bytes. Starting at byte 3 sends the remaining 6, beginning with
  // the zero byte, which must not cut the text short.
  EXPECT_EQ(禾川_传输控制协议_从字节序数写入(组.客户, 话, 3), (对{0, 6}));
  等(组.服务, 1);
  EXPECT_EQ(读完(组.服务, 6), std::string(话.视图().substr(3)));

  // These bytes include a zero and are not valid UTF-8, yet must arrive unchanged.
  const 字节串 回话 = 字符串::复制(std::string_view("\xff\x00\x80", 3));
  EXPECT_EQ(禾川_传输控制协议_从字节序数写入字节串(组.服务, 回话, 0), (对{0, 3}));
  等(组.客户, 1);
  auto [码, 字节] = 禾川_传输控制协议_读取字节串(组.客户, 100);
  EXPECT_EQ(码, 0);
  EXPECT_EQ(字节, 回话);

  // 只关写入：对端读到流尾，本端仍能收。
  EXPECT_EQ(禾川_传输控制协议_关闭写入(组.客户).first, 0);
  // End of stream also counts as readable. The mask tolerates further event bits beside it.
  EXPECT_TRUE(等(组.服务, 1) & 1);
  auto 尾 = 禾川_传输控制协议_读取(组.服务, 10);
  // Code 2 sets end of stream apart from "nothing yet" (1) and from a successful read (0).
  EXPECT_EQ(尾.first, 2);
  EXPECT_TRUE(尾.second.空吗());
  EXPECT_EQ(禾川_传输控制协议_从字节序数写入(组.服务, "还在", 0).first, 0);
  EXPECT_EQ(读完(组.客户, 6), "还在");
}

INSTANTIATE_TEST_SUITE_P(两种地址, 套接字回环, ::testing::Values("127.0.0.1", "::1"));

TEST(套接字, 空主机监听通配地址) {
  auto [码, 监听] = 禾川_传输控制协议_监听("", 0, 4);
  ASSERT_EQ(码, 0);
  auto [端码, 端口] = 禾川_传输控制协议_获取本地端口(监听);
  EXPECT_EQ(端码, 0);
  // The wildcard listener is reached through the loopback address.
  auto [连码, 客户] = 禾川_传输控制协议_开始连接("127.0.0.1", 端口);
  EXPECT_TRUE(连码 == 0 || 连码 == 1);
  if (连码 == 1) {
    等(客户, 2);
    EXPECT_EQ(禾川_传输控制协议_完成连接(客户).first, 0);
  }
  ::close(static_cast<int>(客户));
  ::close(static_cast<int>(监听));
}

TEST(套接字, 参数检查不造套接字) {
  // Taken before 表, because the calls under test run while that table is being initialised.
  const int 之前 = 描述符数();
  const auto EINVAL对 = 对{-EINVAL, -1};
  struct 例 {
    const char* 说明;
    对 得;
  };
  const 例 表[] = {
      {"积压 2147483648", 禾川_传输控制协议_监听("127.0.0.1", 0, 2147483648LL)},
      {"积压 −1", 禾川_传输控制协议_监听("127.0.0.1", 0, -1)},
      {"监听端口 65536", 禾川_传输控制协议_监听("127.0.0.1", 65536, 1)},
      {"监听端口 −1", 禾川_传输控制协议_监听("127.0.0.1", -1, 1)},
      {"连接空主机", 禾川_传输控制协议_开始连接("", 80)},
      {"连接端口 65536", 禾川_传输控制协议_开始连接("127.0.0.1", 65536)},
      {"连接端口 −1", 禾川_传输控制协议_开始连接("127.0.0.1", -1)},
  };
  for (const auto& e : 表) EXPECT_EQ(e.得, EINVAL对) << e.说明;
  EXPECT_EQ(描述符数(), 之前);
}

TEST(套接字, 读写与等待的参数检查) {
  连接组 组;
  ASSERT_NO_FATAL_FAILURE(连起来("127.0.0.1", 组));
  // The server side sends nothing, so a read with an accepted size yields 1. That tells accepted
  // sizes from refused ones in the table.
  const auto c = 组.客户;
  struct 例 {
    const char* 说明;
    std::int64_t 码;
    std::int64_t 期望;
  };
  // The two reads differ in their upper limit: 4294967295 is refused for text but accepted for
  // byte strings, where 4294967296 is the first refused value.
  const 例 表[] = {
      {"读 −1", 禾川_传输控制协议_读取(c, -1).first, -EINVAL},
      {"读 2^32−1", 禾川_传输控制协议_读取(c, 4294967295LL).first, -EINVAL},
      {"读字节串 −1", 禾川_传输控制协议_读取字节串(c, -1).first, -EINVAL},
      {"读字节串 2^32", 禾川_传输控制协议_读取字节串(c, 4294967296LL).first, -EINVAL},
      {"读字节串 2^32−1 可接受", 禾川_传输控制协议_读取字节串(c, 4294967295LL).first, 1},
      {"写 开始 −1", 禾川_传输控制协议_从字节序数写入(c, "abc", -1).first, -EINVAL},
      {"写 开始 长度+1", 禾川_传输控制协议_从字节序数写入(c, "abc", 4).first, -EINVAL},
      {"写字节串 开始 长度+1", 禾川_传输控制协议_从字节序数写入字节串(c, "abc", 4).first, -EINVAL},
      {"等 关注 0", 禾川_传输控制协议_等待(c, 0, 0).first, -EINVAL},
      {"等 关注 4", 禾川_传输控制协议_等待(c, 4, 0).first, -EINVAL},
      {"等 限时 −2", 禾川_传输控制协议_等待(c, 1, -2).first, -EINVAL},
      {"等 限时 2^31", 禾川_传输控制协议_等待(c, 1, 2147483648LL).first, -EINVAL},
  };
  for (const auto& e : 表) EXPECT_EQ(e.码, e.期望) << e.说明;
  // 从长度处写：不调系统，得 (0, 0)，描述符无效也一样。
  EXPECT_EQ(禾川_传输控制协议_从字节序数写入(-1, "abc", 3), (对{0, 0}));
  // For empty data, 0 is already the end, so this too returns before the invalid descriptor
  // matters.
  EXPECT_EQ(禾川_传输控制协议_从字节序数写入字节串(-1, "", 0), (对{0, 0}));
  // 等到时限：(0, 0)。
  EXPECT_EQ(禾川_传输控制协议_等待(组.服务, 1, 20), (对{0, 0}));
  // 可写立即就绪。
  EXPECT_TRUE(等(c, 3) & 2);
}

TEST(套接字, 关掉的描述符) {
  auto [码, 监听] = 禾川_传输控制协议_监听("127.0.0.1", 0, 1);
  ASSERT_EQ(码, 0);
  EXPECT_EQ(禾川_传输控制协议_关闭(监听).first, 0);
  // Nothing is opened after the close, so the number stays unused and each call below must report
  // EBADF.
  EXPECT_EQ(禾川_传输控制协议_等待(监听, 1, 0), (对{-EBADF, 0}));
  EXPECT_EQ(禾川_传输控制协议_关闭(监听).first, -EBADF);
  EXPECT_EQ(禾川_传输控制协议_获取本地端口(监听), (对{-EBADF, -1}));
  EXPECT_EQ(禾川_传输控制协议_接受(监听), (对{-EBADF, -1}));
  EXPECT_EQ(禾川_传输控制协议_读取(监听, 1).first, -EBADF);
  EXPECT_EQ(禾川_传输控制协议_关闭写入(监听).first, -EBADF);
}

TEST(套接字, 接受时无人连接则暂需等待) {
  auto [码, 监听] = 禾川_传输控制协议_监听("127.0.0.1", 0, 1);
  ASSERT_EQ(码, 0);
  EXPECT_EQ(禾川_传输控制协议_接受(监听), (对{1, -1}));
  ::close(static_cast<int>(监听));
}

TEST(套接字, 无人监听的端口拒绝连接) {
  auto [码, 监听] = 禾川_传输控制协议_监听("127.0.0.1", 0, 1);
  ASSERT_EQ(码, 0);
  // Read while the listener is still open; closing it afterwards leaves a port on which nobody is
  // expected to listen.
  const auto 端口 = 禾川_传输控制协议_获取本地端口(监听).second;
  ::close(static_cast<int>(监听));
  // Counted after the listener is closed, so the comparison at the end covers the client socket
  // alone.
  const int 之前 = 描述符数();
  auto [连码, 客户] = 禾川_传输控制协议_开始连接("127.0.0.1", 端口);
  if (连码 == 1) {
    等(客户, 2);
    // A refused pending connection still hands back its descriptor, and the caller has to close
    // it. An immediate refusal returns -1 and leaves nothing to close.
    EXPECT_EQ(禾川_传输控制协议_完成连接(客户), (对{-ECONNREFUSED, 客户}));
    ::close(static_cast<int>(客户));
  } else {
    EXPECT_EQ(连码, -ECONNREFUSED);
    EXPECT_EQ(客户, -1);
  }
  EXPECT_EQ(描述符数(), 之前);
}

TEST(套接字, 解析不了的主机给解析器的码与文字) {
  auto [码, 值] = 禾川_传输控制协议_开始连接("nothing.invalid", 80);
  EXPECT_EQ(值, -1);
  // Resolver errors are shifted by -20000 to keep them apart from negated errno values. An EAI
  // code of -2 becomes -20002, and adding 20000 recovers it for gai_strerror.
  ASSERT_GE(码, -20100);
  ASSERT_LE(码, -19900);
  EXPECT_STREQ(禾川_传输控制协议_错误消息(码).c串(), ::gai_strerror(static_cast<int>(码 + 20000)));
  auto [听码, 听值] = 禾川_传输控制协议_监听("nothing.invalid", 0, 1);
  EXPECT_EQ(听值, -1);
  EXPECT_GE(听码, -20100);
  EXPECT_LE(听码, -19900);
}

TEST(套接字, 错误消息) {
  struct 例 {
    std::int64_t 码;
    std::string 期望;
  };
  // Neither INT64_MIN nor -2147483648 has a negation that fits an int, so both are expected to
  // give the EINVAL text.
  const 例 表[] = {
      {-22, std::strerror(EINVAL)},
      {-ECONNREFUSED, std::strerror(ECONNREFUSED)},
      {INT64_MIN, std::strerror(EINVAL)},
      {-2147483648LL, std::strerror(EINVAL)},
      {EAI_NONAME - 20000, ::gai_strerror(EAI_NONAME)},
  };
  for (const auto& e : 表) EXPECT_EQ(禾川_传输控制协议_错误消息(e.码).视图(), e.期望) << e.码;
  // 系统不认识的号也得一段文字。
  EXPECT_FALSE(禾川_传输控制协议_错误消息(-4000).空吗());
  EXPECT_FALSE(禾川_传输控制协议_错误消息(-20100).空吗());
}

TEST(套接字, 对端离去后写入不招信号) {
  连接组 组;
  ASSERT_NO_FATAL_FAILURE(连起来("127.0.0.1", 组));
  ::close(static_cast<int>(组.服务));
  组.服务 = -1;
  // 第一次写可能仍被接收（对端随即复位），之后必失败；SIGPIPE 会杀掉本测试进程。
  std::int64_t 码 = 0;
  // The reset takes a moment to arrive, so writing repeats, with a wait of up to 20 milliseconds
  // after each success, for at most 100 rounds.
  for (int i = 0; i < 100 && 码 >= 0; ++i) {
    码 = 禾川_传输控制协议_从字节序数写入(组.客户, "数据", 0).first;
    if (码 >= 0) 禾川_传输控制协议_等待(组.客户, 1, 20);
  }
  EXPECT_TRUE(码 == -EPIPE || 码 == -ECONNRESET) << 码;
}

TEST(套接字, 发送缓冲写满即暂需等待) {
  连接组 组;
  ASSERT_NO_FATAL_FAILURE(连起来("127.0.0.1", 组));
  const 字符串 块 = 字符串::复制(std::string(1 << 16, 'x'));
  std::int64_t 码 = 0;
  std::int64_t 总 = 0;
  // Nobody reads on the server side, so the buffers of both ends fill up and the code turns to 1.
  // The cap of 10000 blocks of 65536 bytes bounds the loop if that never happens.
  for (int i = 0; i < 10000 && 码 == 0; ++i) {
    auto r = 禾川_传输控制协议_从字节序数写入(组.客户, 块, 0);
    码 = r.first;
    总 += r.second;
  }
  EXPECT_EQ(码, 1);
  // Shows that data was accepted before the buffers filled.
  EXPECT_GT(总, 0);
}

TEST(套接字, 设置无延迟) {
  连接组 组;
  ASSERT_NO_FATAL_FAILURE(连起来("127.0.0.1", 组));
  // Asks the system directly instead of trusting the returned code. Any nonzero value counts as
  // on, as the option need not read back as exactly 1.
  auto 读 = [&] {
    int v = -1;
    socklen_t n = sizeof v;
    ::getsockopt(static_cast<int>(组.客户), IPPROTO_TCP, TCP_NODELAY, &v, &n);
    return v != 0;
  };
  EXPECT_EQ(禾川_传输控制协议_设置无延迟(组.客户, true).first, 0);
  EXPECT_TRUE(读());
  EXPECT_EQ(禾川_传输控制协议_设置无延迟(组.客户, false).first, 0);
  EXPECT_FALSE(读());
  EXPECT_EQ(禾川_传输控制协议_设置无延迟(-1, true).first, -EBADF);
}

TEST(套接字, 对端复位给出错误事件) {
  连接组 组;
  ASSERT_NO_FATAL_FAILURE(连起来("127.0.0.1", 组));
  // Lingering switched on with zero seconds makes close send a reset instead of an orderly end of
  // stream.
  const linger 立即{1, 0};
  ::setsockopt(static_cast<int>(组.服务), SOL_SOCKET, SO_LINGER, &立即, sizeof 立即);
  ::close(static_cast<int>(组.服务));
  组.服务 = -1;
  // Waits for the reset to arrive; reading too early would give code 1.
  等(组.客户, 1);
  auto [码, 片] = 禾川_传输控制协议_读取(组.客户, 10);
  EXPECT_EQ(码, -ECONNRESET);
  EXPECT_TRUE(片.空吗());
}

}  // namespace
