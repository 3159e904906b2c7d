// 多路等待：真实的管道与回环套接字上的就绪报告、参数检查、挂断与无效描述符、被信号打断后重等。
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "tests/测试支持/管道.hpp"
#include "运行时支持库/原生/多路等待.hpp"

namespace {

using 项 = std::pair<std::int64_t, std::int64_t>;
using 结果 = std::pair<std::int64_t, std::vector<std::int64_t>>;

// Each item pairs a descriptor with its interest: 1 for readable, 2 for writable, 3 for both. The
// result is a code and one event value per item, in the same positions.
结果 等(const std::vector<项>& 项们, std::int64_t 限时) {
  return 禾川_异步_输入输出多路等待(项们.data(), static_cast<std::int64_t>(项们.size()), 限时);
}

using 测试支持::管道;

TEST(多路等待, 空表按时限睡后返回空事件) {
  const auto 起 = std::chrono::steady_clock::now();
  EXPECT_EQ(等({}, 50), (结果{0, {}}));
  // The bound sits below the requested 50 to leave slack for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - 起, std::chrono::milliseconds(40));
  EXPECT_EQ(等({}, 0), (结果{0, {}}));
}

TEST(多路等待, 限时零即刻报告当前就绪且次序与关注项相同) {
  // Expected in order: the empty pipe's read end gives 0, its write end 2, the filled pipe's read
  // end 1. The last item asks for 3 but a write end only becomes writable, so it gives 2.
  管道 甲, 乙;
  ASSERT_EQ(::write(乙.写, "x", 1), 1);
  // 甲读端无数据、甲写端可写、乙读端有数据、乙两端都关注。
  EXPECT_EQ(等({{甲.读, 1}, {甲.写, 2}, {乙.读, 1}, {乙.写, 3}}, 0), (结果{0, {0, 2, 1, 2}}));
}

TEST(多路等待, 时限到了而没有就绪即全零) {
  管道 甲;
  // Listing one descriptor twice is allowed; each entry gets its own event value.
  EXPECT_EQ(等({{甲.读, 1}, {甲.读, 3}}, 10), (结果{0, {0, 0}}));
}

TEST(多路等待, 套接字对可读可写) {
  int 对[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, 对), 0);
  ASSERT_EQ(::write(对[1], "ab", 2), 2);
  // Only 对[0] has received bytes, so it is readable and writable (3) while its peer is just
  // writable (2). A limit of -1 waits without end.
  EXPECT_EQ(等({{对[0], 3}, {对[1], 3}}, -1), (结果{0, {3, 2}}));
  ::close(对[0]);
  ::close(对[1]);
}

TEST(多路等待, 参数不合即负EINVAL且无事件) {
  管道 甲;
  // One bad item voids the whole call: even a ready item ahead of it leaves no partial events.
  const 结果 无效{-EINVAL, {}};
  struct 例 {
    const char* 说明;
    std::vector<项> 项们;
    std::int64_t 限时;
  };
  const 例 表[] = {
      {"关注 0", {{甲.读, 0}}, 0},
      {"关注 4", {{甲.读, 4}}, 0},
      {"关注 −1", {{甲.读, -1}}, 0},
      {"负描述符", {{-1, 1}}, 0},
      {"描述符超过 31 位", {{2147483648LL, 1}}, 0},
      {"坏项在好项之后", {{甲.写, 2}, {甲.读, 7}}, 0},
      {"时限 −2", {{甲.读, 1}}, -2},
      {"时限 2147483648", {{甲.读, 1}}, 2147483648LL},
      {"空表而时限 −2", {}, -2},
  };
  for (const auto& e : 表) EXPECT_EQ(等(e.项们, e.限时), 无效) << e.说明;
  const 项 一项{甲.读, 1};
  EXPECT_EQ(禾川_异步_输入输出多路等待(&一项, -1, 0), 无效) << "负数量";
  // Only one element exists behind the pointer, so the count has to be refused before the array is
  // read.
  EXPECT_EQ(禾川_异步_输入输出多路等待(&一项, 2147483648LL, 0), 无效) << "数量超过 31 位";
  EXPECT_EQ(禾川_异步_输入输出多路等待(nullptr, 1, 0), 无效) << "数量非零而无数组";
}

TEST(多路等待, 有数据而写端已关即可读加挂断) {
  管道 甲, 乙;
  ASSERT_EQ(::write(甲.写, "x", 1), 1);
  甲.关写();
  乙.关写();
  // Hang-up is reported as 8 although it was not asked for. The first pipe still holds a byte,
  // giving 1 + 8 = 9; the second is empty, giving 8.
  EXPECT_EQ(等({{甲.读, 1}, {乙.读, 1}}, -1), (结果{0, {9, 8}}));
}

TEST(多路等待, 没打开的描述符报出错位而非失败) {
  管道 甲;
  int 已关;
  {
    管道 临时;
    // The number outlives the pipe, which the destructor closes at the end of the block. No
    // descriptor may be opened before the wait, or the number could be reused.
    已关 = 临时.读;
  }
  EXPECT_EQ(等({{甲.写, 2}, {已关, 1}}, 0), (结果{0, {2, 4}}));
  // 合法范围里最大的描述符号也只是没打开。
  EXPECT_EQ(等({{INT_MAX, 2}}, 0), (结果{0, {4}}));
}

// 信号处理器往管道写一个字节：被打断的等待应当重等，然后看到可读。
int 信号管道写端 = -1;
// A handler receives no context, hence the global descriptor. write is among the calls permitted
// inside a signal handler.
void 写一字节(int) {
  const char c = 's';
  [[maybe_unused]] auto n = ::write(信号管道写端, &c, 1);
}

// Arms a one-shot SIGALRM for its own lifetime and puts the former handler back at the end.
struct 定时信号 {
  struct sigaction 旧 {};
  explicit 定时信号(void (*处理)(int), int 毫秒) {
    struct sigaction 新 {};
    新.sa_handler = 处理;
    sigemptyset(&新.sa_mask);
    新.sa_flags = 0;  // 不自动重启：poll 以 EINTR 返回，由服务自己重等
    sigaction(SIGALRM, &新, &旧);
    itimerval 定时{};
    // tv_usec has to stay below one million, so 毫秒 must be under 1000; 20 becomes 20000.
    定时.it_value.tv_usec = 毫秒 * 1000;
    setitimer(ITIMER_REAL, &定时, nullptr);
  }
  ~定时信号() {
    itimerval 停{};
    // The timer stops before the old handler returns; a late alarm under the default action would
    // end the process.
    setitimer(ITIMER_REAL, &停, nullptr);
    sigaction(SIGALRM, &旧, nullptr);
  }
};

TEST(多路等待, 不限时的等待被信号打断后继续等) {
  管道 甲;
  // Must be set before the timer is armed, since the handler writes to it.
  信号管道写端 = 甲.写;
  定时信号 闹(写一字节, 20);
  EXPECT_EQ(等({{甲.读, 1}}, -1), (结果{0, {1}}));
}

void 什么也不做(int) {}

TEST(多路等待, 限时等待被信号打断后以完整时限重等) {
  管道 甲;
  const auto 起 = std::chrono::steady_clock::now();
  定时信号 闹(什么也不做, 20);
  // Waiting only for the remaining time would finish near 100 milliseconds and miss the bound
  // below; a full second wait gives about 120.
  EXPECT_EQ(等({{甲.读, 1}}, 100), (结果{0, {0}}));
  // 20 毫秒时被打断，再等满 100：总时长不少于两者之和。
  EXPECT_GE(std::chrono::steady_clock::now() - 起, std::chrono::milliseconds(110));
}

}  // namespace
