// 异步调度器与异步 TCP 的基准，一次运行里并排测出：
//   1. 每秒派生并等待多少任务，对照“把同样的函数装进 std::function、进出一个队列再调用”；
//   2. 回声往返每秒多少次，1、100、1000 条连接同时在线，对照一次只伺候一条连接的阻塞式回声服务；
//   3. 一次往返的代价怎样随等待中的连接数增长（每次等待都要扫一遍等待表），对照直接用 poll 的
//      同样一问一答，并指出往返代价翻倍之处；
//   4. 一轮等待本身（推进输入输出一次）的代价与等待项数，单线程、无唤醒，对照直接 poll：
//      分出每个等待项上 poll 本身的代价与库的收集、扫描另加的代价。
// 第 2 项的服务在主线程上（调度器只属于一个线程），负载由另一个线程里以 epoll 驱动的客户产生，
// 两种服务面对的负载完全相同；第 3、4 项都在一个线程里，没有线程间唤醒的抖动。
// 只连 127.0.0.1。描述符软上限提到硬上限。全程约 20 秒。
//
// 用法：异步_基准 [Google Benchmark 的选项]
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "标准库/总集.hpp"

namespace {

namespace 异步 = 标准库::控制::异步;
namespace 协 = 标准库::网络::传输控制协议;
using 时钟 = std::chrono::steady_clock;

// Measures the library's scheduler and TCP layer in four parts that main runs in order, each set
// against a plainer baseline. Parts two and three share 回声一步 as the echo state machine; parts
// three and four share 连接组, which sets up the idle connections and takes them down again.
// Measurements travel back as seconds and become rates or costs per round trip or round. In the
// tables of parts three and four the row with zero idle connections comes first and is the
// reference for the later ones.
double 秒数(时钟::duration d) { return std::chrono::duration<double>(d).count(); }

// 表头：各栏按显示宽度右对齐（汉字与全角标点占两格）。
void 印表头(std::initializer_list<std::pair<const char*, int>> 栏们) {
  for (const auto& [文字, 宽] : 栏们) {
    int 显宽 = 0;
    for (const char* p = 文字; *p; ++p) {
      const auto b = static_cast<unsigned char>(*p);
      // Width is counted from UTF-8 lead bytes: below 0x80 is one column, 0xC0 and up starts a
      // multibyte character of two columns, and continuation bytes add nothing. 连接数 is 9 bytes and
      // 6 columns.
      if (b < 0x80)
        ++显宽;
      else if (b >= 0xC0)
        显宽 += 2;
    }
    // The extra 1 matches the leading space in the row formats: 连接数 in width 8 gets 8 - 6 + 1 = 3
    // spaces. A title wider than its column still gets one.
    std::printf("%*s%s", std::max(0, 宽 - 显宽) + 1, "", 文字);
  }
  std::printf("\n");
}

// ───── 1. 任务 ─────

void 派生并等待(benchmark::State& 状态) {
  std::int64_t 和 = 0;
  for (auto _ : 状态) 和 += 异步::等待(异步::派生([] { return 1; }));
  benchmark::DoNotOptimize(和);
  状态.SetItemsProcessed(状态.iterations());
}
BENCHMARK(派生并等待);

void 派生一千再逐个等待(benchmark::State& 状态) {
  std::vector<异步::异步任务<std::int64_t>> 们;
  们.reserve(1000);
  std::int64_t 和 = 0;
  for (auto _ : 状态) {
    // Dropping the previous thousand handles is inside the timed loop and so part of the cost;
    // clear keeps the capacity, so the vector does not reallocate.
    们.clear();
    for (std::int64_t i = 0; i < 1000; ++i) 们.push_back(异步::派生([i] { return i; }));
    for (const auto& t : 们) 和 += 异步::等待(t);
  }
  benchmark::DoNotOptimize(和);
  // One iteration covers 1000 tasks, so the count is scaled to keep items_per_second in single
  // tasks.
  状态.SetItemsProcessed(状态.iterations() * 1000);
}
BENCHMARK(派生一千再逐个等待);

void 派生可等待并等待(benchmark::State& 状态) {
  std::int64_t 和 = 0;
  for (auto _ : 状态) {
    // The step function completes on its first call, so no input or output wait is measured here.
    和 += 异步::等待(异步::派生可等待(
        []() -> 异步::异步步骤<std::int64_t> { return 异步::异步步骤完成<std::int64_t>{1}; }));
  }
  benchmark::DoNotOptimize(和);
  状态.SetItemsProcessed(状态.iterations());
}
BENCHMARK(派生可等待并等待);

// 基线：调度的最低限度——函数装进 std::function，进出一个队列，再调用。
void 基线_函数进出队列(benchmark::State& 状态) {
  std::deque<std::function<void()>> 队;
  std::int64_t 和 = 0;
  for (auto _ : 状态) {
    队.push_back([&和] { 和 += 1; });
    // Moved out before the pop, because pop_front destroys the element that front refers to.
    auto f = std::move(队.front());
    队.pop_front();
    f();
  }
  benchmark::DoNotOptimize(和);
  状态.SetItemsProcessed(状态.iterations());
}
BENCHMARK(基线_函数进出队列);

// 照常打印，同时记下每个基准的每秒项数，好在最后算比值。
class 记录器 : public benchmark::ConsoleReporter {
 public:
  // Keyed by benchmark name; main looks the function names up after the run, and a missing name
  // yields 0.
  std::map<std::string, double> 每秒;
  void ReportRuns(const std::vector<Run>& 们) override {
    for (const auto& r : 们) {
      const auto 项 = r.counters.find("items_per_second");
      if (项 != r.counters.end()) 每秒[r.benchmark_name()] = 项->second;
    }
    ConsoleReporter::ReportRuns(们);
  }
};

// ───── 套接字的小工具（只给负载与基线服务用） ─────

void 无延迟(int 描述符) {
  const int 开 = 1;
  ::setsockopt(描述符, IPPROTO_TCP, TCP_NODELAY, &开, sizeof 开);
}

// Returns a loopback connection that the caller must close. For a non-blocking socket EINPROGRESS
// counts as success, and completion shows up later as EPOLLOUT in 往返负载; other failures end the
// process.
int 连上(int 端口, bool 阻塞) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (阻塞 ? 0 : SOCK_NONBLOCK), 0);
  if (s < 0) {
    std::perror("socket");
    std::exit(1);
  }
  sockaddr_in 址{};
  址.sin_family = AF_INET;
  址.sin_port = htons(static_cast<std::uint16_t>(端口));
  址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&址), sizeof 址) != 0 && errno != EINPROGRESS) {
    std::perror("connect");
    std::exit(1);
  }
  无延迟(s);
  return s;
}

// 阻塞式监听者（基线服务用）。返回 (描述符, 端口)。
std::pair<int, int> 阻塞监听() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in 址{};
  址.sin_family = AF_INET;
  址.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t 长 = sizeof 址;
  // The port is still zero at bind, so the kernel picks a free one; getsockname then overwrites 址
  // with the real number.
  if (::bind(s, reinterpret_cast<sockaddr*>(&址), sizeof 址) != 0 || ::listen(s, 4096) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&址), &长) != 0) {
    std::perror("listen");
    std::exit(1);
  }
  return {s, ntohs(址.sin_port)};
}

// Loops because send may accept only part of the bytes. Errors, including EAGAIN on a non-blocking
// socket, give false; MSG_NOSIGNAL makes a closed peer an error instead of a fatal SIGPIPE.
bool 全写(int 描述符, const char* 字节, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::send(描述符, 字节, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    字节 += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// 让内核把刚关掉的连接收拾完，免得算进下一轮。
void 稍歇() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

// 关闭时直接复位：不留 TIME_WAIT，成千条连接的收尾不拖到下一轮。
void 复位关闭(int 描述符) {
  const linger 立即{1, 0};
  ::setsockopt(描述符, SOL_SOCKET, SO_LINGER, &立即, sizeof 立即);
  ::close(描述符);
}

constexpr std::size_t 消息长 = 64;

// ───── 负载：另一线程里的客户 ─────

// 连接数 条连接同时在线，每条送一条 64 字节的消息、等它全部回来，如此 每条往返 次后关闭。
// 以 epoll 驱动，客户自己的开销与连接数无关。返回从发出连接到最后一条关闭的秒数。
double 往返负载(int 端口, int 连接数, int 每条往返) {
  // 已收 counts bytes of the current reply, 余 the round trips still to finish; 余 = 0 also means the
  // descriptor is closed.
  struct 客户 {
    int 描述符;
    std::size_t 已收 = 0;
    int 余 = 0;
  };
  const std::string 消息(消息长, 'e');
  const int 池 = ::epoll_create1(EPOLL_CLOEXEC);
  std::vector<客户> 们(static_cast<std::size_t>(连接数));
  const auto 起 = 时钟::now();
  for (std::size_t i = 0; i < 们.size(); ++i) {
    们[i] = {连上(端口, false), 0, 每条往返};
    // Edge triggering reports changes only, so the receive loop below must read until EAGAIN or
    // later data could go unnoticed.
    epoll_event 事{EPOLLIN | EPOLLOUT | EPOLLET, {.u64 = i}};
    ::epoll_ctl(池, EPOLL_CTL_ADD, 们[i].描述符, &事);
  }
  std::vector<bool> 已发首条(们.size(), false);
  int 未完 = 连接数;
  std::vector<epoll_event> 事件(1024);
  char 缓冲[消息长];
  while (未完 > 0) {
    const int n = ::epoll_wait(池, 事件.data(), static_cast<int>(事件.size()), -1);
    for (int k = 0; k < n; ++k) {
      const std::size_t i = 事件[k].data.u64;
      客户& c = 们[i];
      if (c.余 == 0) continue;
      if (!已发首条[i]) {
        if (!(事件[k].events & EPOLLOUT)) continue;  // 还没连上
        已发首条[i] = true;
        if (!全写(c.描述符, 消息.data(), 消息长)) std::exit(1);
      }
      for (;;) {
        // Asks only for the rest of the current reply: after 40 of 64 bytes the next call requests
        // 24.
        const ssize_t r = ::recv(c.描述符, 缓冲, 消息长 - c.已收, 0);
        if (r <= 0) {
          if (r < 0 && errno == EAGAIN) break;
          std::fprintf(stderr, "回声连接意外结束\n");
          std::exit(1);
        }
        c.已收 += static_cast<std::size_t>(r);
        if (c.已收 < 消息长) continue;
        c.已收 = 0;
        if (--c.余 == 0) {
          复位关闭(c.描述符);
          --未完;
          break;
        }
        if (!全写(c.描述符, 消息.data(), 消息长)) std::exit(1);
      }
    }
  }
  const double 秒 = 秒数(时钟::now() - 起);
  ::close(池);
  return 秒;
}

// ───── 服务 ─────

// 库写成的回声服务（与 examples/回声服务 同一结构）：接受 连接数 条连接，每条一个步骤函数任务，
// 全部关闭后返回。
struct 回声进度 {
  // An empty 待写 means the next step reads; otherwise 已写 says how many of its bytes have already
  // gone back.
  字节串 待写;
  std::int64_t 已写 = 0;
};

// One step of the echo, called again whenever the awaited readiness arrives. It reads only when
// nothing is pending, then writes from 已写; if either call would block, it returns a wait and the
// progress stays in 进. End of stream or a failure closes the connection and completes the task, so
// the caller must not close it again.
异步::异步步骤<异步::空值> 回声一步(协::传输连接 连接, 回声进度& 进) {
  using 等 = 异步::异步步骤等待输入输出;
  if (进.待写.空吗()) {
    auto 读 = 协::读取字节串(连接, 65536);
    if (std::holds_alternative<协::暂需等待<字节串>>(读)) return 等{连接, 协::关注可读};
    const auto* 读到 = std::get_if<协::操作成功<字节串>>(&读);
    if (读到 == nullptr) {
      协::关闭(连接);
      return 异步::异步步骤完成<异步::空值>{};
    }
    进 = 回声进度{读到->值, 0};
  }
  auto 写 = 协::从字节序数写入字节串(连接, 进.待写, 进.已写);
  if (std::holds_alternative<协::暂需等待<std::int64_t>>(写)) return 等{连接, 协::关注可写};
  const auto* 写出 = std::get_if<协::操作成功<std::int64_t>>(&写);
  if (写出 == nullptr) {
    协::关闭(连接);
    return 异步::异步步骤完成<异步::空值>{};
  }
  进.已写 += 写出->值;
  // After a partial write of 40 out of 64 bytes, the next step resumes at byte 40.
  if (进.已写 < static_cast<std::int64_t>(进.待写.长度())) return 等{连接, 协::关注可写};
  进 = 回声进度{};
  return 等{连接, 协::关注可读};
}

void 库回声服务(协::传输连接 监听连接, int 连接数) {
  // Counts live connection tasks: raised before each spawn, lowered by the task's completing step.
  // The service returns only when it is back at 0. A plain integer is enough because the scheduler
  // belongs to one thread.
  auto 在伺候 = 标准库::语言核心::引用::造引用<std::int64_t>(0);
  for (int i = 0; i < 连接数; ++i) {
    const auto 受 = 异步::等待(标准库::网络::异步传输控制协议::异步接受(监听连接));
    const auto* 成 = std::get_if<协::操作成功<协::传输连接>>(&受);
    if (成 == nullptr) {
      std::fprintf(stderr, "接受失败：%s\n", 协::错误消息(std::get<协::操作失败>(受).结果码).c串());
      std::exit(1);
    }
    const 协::传输连接 连接 = 成->值;
    协::设置无延迟(连接, true);
    ++*在伺候;
    异步::派生可等待([连接, 进 = 标准库::语言核心::引用::造引用(回声进度{}), 在伺候] {
      auto 步 = 回声一步(连接, *进);
      if (步.index() == 0) --*在伺候;
      return 步;
    });
  }
  while (*在伺候 > 0) 异步::让出();
}

std::pair<协::传输连接, int> 库监听() {
  const auto 听 = 协::监听("127.0.0.1", 0, 4096);
  const auto* 成 = std::get_if<协::操作成功<协::传输连接>>(&听);
  if (成 == nullptr) {
    std::fprintf(stderr, "监听失败\n");
    std::exit(1);
  }
  return {成->值, static_cast<int>(std::get<协::操作成功<std::int64_t>>(协::获取本地端口(成->值)).值)};
}

// 基线：阻塞式、一次只伺候一条连接的回声服务。
void 逐条回声服务(int 监听, int 连接数) {
  char 缓冲[65536];
  for (int i = 0; i < 连接数; ++i) {
    const int c = ::accept4(监听, nullptr, nullptr, SOCK_CLOEXEC);
    无延迟(c);
    // Stays with one client until that client closes, which happens after its last round trip; the
    // others wait in the listen queue meanwhile.
    for (;;) {
      const ssize_t n = ::recv(c, 缓冲, sizeof 缓冲, 0);
      if (n <= 0 || !全写(c, 缓冲, static_cast<std::size_t>(n))) break;
    }
    ::close(c);
  }
}

// Sorts its own copy. Three rounds give index 1, an even count would give the upper middle value,
// and the input must not be empty.
double 中位数(std::vector<double> 们) {
  std::sort(们.begin(), 们.end());
  return 们[们.size() / 2];
}

// 主线程跑服务，另一线程跑负载；返回负载测得的秒数。
template <class 服务, class 负载>
double 并排(服务 伺候, 负载 产生) {
  // Written by the client thread and read only after join, which orders the two accesses, so no
  // lock is needed. 伺候 has to return by itself for join to be reached.
  double 秒 = 0;
  std::thread 客户([&] { 秒 = 产生(); });
  伺候();
  客户.join();
  return 秒;
}

// 2. 回声往返：同一负载下，库的服务与逐条服务交替各跑 3 轮，取每秒次数的中位数。
struct 往返结果 {
  double 库每秒, 逐条每秒;
};

往返结果 测往返(int 连接数, int 每条往返) {
  // Round trips over all connections, for example 100 × 100 = 10000.
  const double 总 = static_cast<double>(连接数) * 每条往返;
  std::vector<double> 库, 逐条;
  for (int 轮 = 0; 轮 < 3; ++轮) {
    {
      const auto [监听, 端口] = 库监听();
      const double 秒 =
          并排([&] { 库回声服务(监听, 连接数); }, [&] { return 往返负载(端口, 连接数, 每条往返); });
      协::关闭(监听);
      库.push_back(总 / 秒);
    }
    稍歇();
    {
      const auto [监听, 端口] = 阻塞监听();
      const double 秒 =
          并排([&] { 逐条回声服务(监听, 连接数); }, [&] { return 往返负载(端口, 连接数, 每条往返); });
      ::close(监听);
      逐条.push_back(总 / 秒);
    }
    稍歇();
  }
  return {中位数(库), 中位数(逐条)};
}

// 单线程测量用的一组回环连接：条数 条，客户端是阻塞套接字，服务端由库接受（非阻塞）。
// 前面的是闲连接：服务端各挂一个 异步读取，于是在等待表里各占一项；最后一条留给测量。
struct 连接组 {
  协::传输连接 监听 = -1;
  std::vector<int> 客户们;
  std::vector<协::传输连接> 服务们;
  std::vector<异步::异步任务<协::操作结果<字符串>>> 闲读们;

  // Connects and accepts strictly in pairs, so equal indexes in 客户们 and 服务们 are two ends of one
  // connection. With 闲着 = 10 there are 11 pairs: 0 to 9 get an idle read and 10 is measured.
  explicit 连接组(int 闲着) {
    监听 = 库监听().first;
    const int 端口 = static_cast<int>(std::get<协::操作成功<std::int64_t>>(协::获取本地端口(监听)).值);
    for (int i = 0; i <= 闲着; ++i) {
      客户们.push_back(连上(端口, true));
      协::等待可读(监听, -1);
      服务们.push_back(std::get<协::操作成功<协::传输连接>>(协::接受(监听)).值);
    }
    // Spawning alone is not enough: the yields below run until the scheduler's queues are empty,
    // so the first run of these reads is not charged to the measurement.
    for (int i = 0; i < 闲着; ++i) 闲读们.push_back(标准库::网络::异步传输控制协议::异步读取(服务们[i], 64));
    while (!异步::调度队列().反向队尾.empty() || !异步::调度队列().余下.empty()) 异步::让出();
  }
  int 客() const { return 客户们.back(); }
  协::传输连接 服() const { return 服务们.back(); }
  // 基线用：与库的等待表同样多的描述符，测量的两个在前，闲的在后。
  std::vector<pollfd> 轮询表() const {
    // 测扫描 relies on index 0 being the client end and index 1 the server end. With 闲着 = 10 the
    // table has 12 entries.
    std::vector<pollfd> 表{{客(), POLLIN, 0}, {static_cast<int>(服()), POLLIN, 0}};
    for (std::size_t i = 0; i + 1 < 服务们.size(); ++i)
      表.push_back({static_cast<int>(服务们[i]), POLLIN, 0});
    return 表;
  }
  // 收场：客户端复位关闭，闲读得到结果，服务端关闭。
  ~连接组() {
    // Order matters: resetting the client ends lets the idle reads finish, so awaiting them does
    // not hang, and only then are the server ends closed.
    for (int c : 客户们) 复位关闭(c);
    for (const auto& t : 闲读们) 异步::等待(t);
    for (auto c : 服务们) 协::关闭(c);
    协::关闭(监听);
  }
};

// 3. 一次往返的代价与等待中的连接数。单线程、无线程间唤醒：闲着 条闲连接之外，一个客户步骤任务
// 与库的回声步骤任务在一条连接上一问一答 往返 次；每次往返是两轮等待（回声那边可读、客户这边可读），
// 每轮都要收集、poll、扫描整张等待表。基线：同一线程里直接 poll 同样多的描述符，做同样的一问一答。
struct 扫描结果 {
  int 闲着;
  double 库秒, 轮询秒;
};

// 客户送一条消息；读回的字节累计在 已收 里，读满一条即一次往返。
void 送一条(int 客) {
  static const std::string 消息(消息长, 'q');
  if (!全写(客, 消息.data(), 消息长)) std::exit(1);
}
// The client sockets here are blocking, hence MSG_DONTWAIT. Returns true once 64 bytes are in and
// resets the counter; an error or end of stream leaves the counter as it is.
bool 读回(int 客, std::size_t& 已收) {
  char 回[消息长];
  const ssize_t n = ::recv(客, 回, 消息长 - 已收, MSG_DONTWAIT);
  if (n > 0) 已收 += static_cast<std::size_t>(n);
  if (已收 < 消息长) return false;
  已收 = 0;
  return true;
}

扫描结果 测扫描(int 闲着, int 往返) {
  扫描结果 果{闲着, 0, 0};
  {
    连接组 组(闲着);
    const int 客 = 组.客();
    const 协::传输连接 服 = 组.服();
    // 送了 marks the first step, which has to send before there is anything to read.
    struct 问答 {
      int 余;
      std::size_t 已收 = 0;
      bool 送了 = false;
    };
    const auto 起 = 时钟::now();
    auto 回声 =
        异步::派生可等待([服, 进 = 标准库::语言核心::引用::造引用(回声进度{})] { return 回声一步(服, *进); });
    auto 问 =
        异步::派生可等待([客, 态 = 标准库::语言核心::引用::造引用(问答{往返})]() -> 异步::异步步骤<int> {
          if (!态->送了) {
            态->送了 = true;
            送一条(客);
          } else if (读回(客, 态->已收)) {
            if (--态->余 == 0) return 异步::异步步骤完成<int>{0};
            送一条(客);
          }
          return 异步::异步步骤等待输入输出{客, 协::关注可读};
        });
    异步::等待(问);
    // Taken before the shutdown, so ending the echo task is not counted, while spawning both tasks
    // is.
    果.库秒 = 秒数(时钟::now() - 起) / 往返;
    ::shutdown(客, SHUT_WR);
    异步::等待(回声);  // 回声读到流尾，关掉它那一端
    // 回声一步 has already closed this server end; removing it keeps the destructor from closing it a
    // second time.
    组.服务们.pop_back();
  }
  稍歇();
  {
    连接组 组(闲着);
    const int 客 = 组.客();
    const int 服 = static_cast<int>(组.服());
    std::vector<pollfd> 表 = 组.轮询表();
    char 缓冲[65536];
    std::size_t 已收 = 0;
    const auto 起 = 时钟::now();
    送一条(客);
    // One pass is one poll. A round trip normally takes two: the first finds the server end
    // readable, the second the client end, matching the two wait rounds on the library side.
    for (int 余 = 往返; 余 > 0;) {
      ::poll(表.data(), 表.size(), -1);
      if (表[1].revents) {
        const ssize_t n = ::recv(服, 缓冲, sizeof 缓冲, 0);
        if (n <= 0 || !全写(服, 缓冲, static_cast<std::size_t>(n))) std::exit(1);
      }
      if (表[0].revents && 读回(客, 已收) && --余 > 0) 送一条(客);
    }
    果.轮询秒 = 秒数(时钟::now() - 起) / 往返;
  }
  稍歇();
  return 果;
}

// 4. 一轮等待本身：闲连接之外，测量那条连接上总有一个字节没读（总是可读）；一个步骤任务反复等它
// 轮数 次。每轮即一次 推进输入输出：收集关注项、poll 全部、扫描事件、排队、运行一步、再登记。
// 基线是在同样的描述符上直接 poll 同样多次。
struct 一轮结果 {
  int 闲着;
  double 库秒, 轮询秒;
};

一轮结果 测一轮(int 闲着, int 轮数) {
  连接组 组(闲着);
  const 协::传输连接 总可读 = 组.服();
  if (!全写(组.客(), "x", 1)) std::exit(1);
  // The byte must have arrived before timing starts, so that no delivery delay is measured.
  协::等待可读(总可读, -1);

  一轮结果 果{闲着, 0, 0};
  // One more than the rounds, because the last step completes instead of waiting: for 3 rounds it
  // starts at 4, waits at 3, 2 and 1, and ends at 0.
  auto 余 = 标准库::语言核心::引用::造引用<int>(轮数 + 1);
  auto 起 = 时钟::now();
  异步::等待(异步::派生可等待([总可读, 余]() -> 异步::异步步骤<int> {
    if (--*余 > 0) return 异步::异步步骤等待输入输出{总可读, 协::关注可读};
    return 异步::异步步骤完成<int>{0};
  }));
  果.库秒 = 秒数(时钟::now() - 起) / 轮数;

  std::vector<pollfd> 表 = 组.轮询表();
  // Drops the client end, which the library does not wait on here, leaving 闲着 + 1 descriptors.
  表.erase(表.begin());  // 总可读者最近登记，在最前
  起 = 时钟::now();
  for (int k = 0; k < 轮数; ++k) ::poll(表.data(), 表.size(), -1);
  果.轮询秒 = 秒数(时钟::now() - 起) / 轮数;
  return 果;
}

// 软上限提到硬上限；返回可用的描述符数。
rlim_t 放宽描述符上限() {
  rlimit 限{};
  ::getrlimit(RLIMIT_NOFILE, &限);
  // The limit is read again after the attempt, so the returned value is the one in force even if
  // raising it failed.
  if (限.rlim_cur < 限.rlim_max) {
    限.rlim_cur = 限.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &限);
  }
  ::getrlimit(RLIMIT_NOFILE, &限);
  return 限.rlim_cur;
}

}  // namespace

int main(int argc, char** argv) {
  // Google Benchmark takes its own options out of argc and argv first, so the runtime gets what is
  // left; the library modules are initialised before anything uses them.
  benchmark::Initialize(&argc, argv);
  禾川_准备运行时(argc, argv);
  禾川_初始化模块(标准库::总集::库模块表);
  const rlim_t 描述符上限 = 放宽描述符上限();

  std::printf("== 任务 ==\n");
  记录器 记;
  benchmark::RunSpecifiedBenchmarks(&记);
  const double 基线 = 记.每秒["基线_函数进出队列"];
  for (const char* 名 : {"派生并等待", "派生一千再逐个等待", "派生可等待并等待"}) {
    const double 每秒 = 记.每秒[名];
    // A benchmark left out by a filter has rate 0 and is skipped. Dividing the rates this way
    // round gives a time ratio: 50 million against 10 million per second prints 5.00.
    if (每秒 > 0 && 基线 > 0) {
      std::printf("%s 每秒 %10.0f 个任务（%6.1f ns 一个），为基线的 %.2f 倍时间\n", 名, 每秒, 1e9 / 每秒,
                  基线 / 每秒);
    }
  }

  std::printf("\n== 回声往返（64 字节一问一答）==\n");
  印表头({{"连接数", 8}, {"每条往返", 8}, {"库：次/秒", 14}, {"逐条阻塞：次/秒", 16}, {"库/逐条", 8}});
  struct 档 {
    int 连接数, 每条往返;
  };
  for (const 档 d : {档{1, 5000}, 档{100, 100}, 档{1000, 20}}) {
    // Both ends of a connection live in this process, so 1000 connections need 2000 descriptors
    // plus a reserve of 64.
    if (static_cast<rlim_t>(d.连接数) * 2 + 64 > 描述符上限) {
      std::printf(" %8d 跳过：描述符上限 %llu 不够\n", d.连接数, static_cast<unsigned long long>(描述符上限));
      continue;
    }
    const 往返结果 果 = 测往返(d.连接数, d.每条往返);
    std::printf(" %8d %8d %14.0f %16.0f %8.2f\n", d.连接数, d.每条往返, 果.库每秒, 果.逐条每秒,
                果.库每秒 / 果.逐条每秒);
  }

  std::printf("\n== 一次往返的代价与等待中的连接数（单线程一问一答，每次往返两轮等待）==\n");
  印表头({{"闲连接", 8}, {"库：微秒", 12}, {"poll：微秒", 12}, {"库/poll", 10}, {"库每闲连接：纳秒", 18}});
  std::vector<扫描结果> 们;
  for (const int 闲着 : {0, 10, 30, 100, 300, 1000, 3000}) {
    if (static_cast<rlim_t>(闲着) * 2 + 64 > 描述符上限) break;
    // Repetitions shrink as the table grows: 10000 with no idle connections, 909 with 1000 and 322
    // with 3000.
    们.push_back(测扫描(闲着, std::max(200, 1000000 / (闲着 + 100))));
    const auto& r = 们.back();
    std::printf(" %8d %12.2f %12.2f %10.2f", 闲着, r.库秒 * 1e6, r.轮询秒 * 1e6, r.库秒 / r.轮询秒);
    // Growth over the first row per idle connection: 25 against 5 microseconds at 1000 gives 20
    // nanoseconds.
    if (闲着 >= 100) std::printf(" %18.1f", (r.库秒 - 们.front().库秒) / 闲着 * 1e9);
    std::printf("\n");
  }
  // 拐点：相邻两档间线性插值，找一次往返的代价达到无闲连接时两倍的闲连接数。
  for (std::size_t i = 1; i < 们.size(); ++i) {
    const double 目标 = 2 * 们.front().库秒;
    if (们[i].库秒 >= 目标) {
      const auto& a = 们[i - 1];
      const auto& b = 们[i];
      // With 5 microseconds at zero the target is 10; between 8 at 100 idle and 12 at 300 the
      // result is 100 + 2/4 × 200 = 200. The earlier row is below the target, so the divisor is
      // positive.
      const double 处 = a.闲着 + (目标 - a.库秒) / (b.库秒 - a.库秒) * (b.闲着 - a.闲着);
      std::printf("一次往返的代价约在 %.0f 条闲连接处翻倍（无闲连接时 %.2f 微秒）\n", 处,
                  们.front().库秒 * 1e6);
      break;
    }
  }

  std::printf("\n== 一轮等待（推进输入输出一次）的代价与等待项数，单线程 ==\n");
  印表头({{"等待项", 8},
          {"库：微秒", 12},
          {"poll：微秒", 12},
          {"库/poll", 10},
          {"库每项：纳秒", 14},
          {"poll每项：纳秒", 15}});
  std::vector<一轮结果> 轮们;
  for (const int 闲着 : {0, 10, 100, 300, 1000, 3000, 8000}) {
    if (static_cast<rlim_t>(闲着) * 2 + 64 > 描述符上限) break;
    轮们.push_back(测一轮(闲着, std::max(200, 2000000 / (闲着 + 100))));
    const auto& r = 轮们.back();
    std::printf(" %8d %12.2f %12.2f %10.2f", 闲着, r.库秒 * 1e6, r.轮询秒 * 1e6, r.库秒 / r.轮询秒);
    if (闲着 >= 100) {
      std::printf(" %14.1f %15.1f", (r.库秒 - 轮们.front().库秒) / 闲着 * 1e9,
                  (r.轮询秒 - 轮们.front().轮询秒) / 闲着 * 1e9);
    }
    std::printf("\n");
  }
  // 库在 poll 之外每项多花的：取 1000 项那一档（够大，又在缓存放得下的范围里）。
  for (const auto& r : 轮们) {
    // Subtracting the first row cancels the fixed cost of a round: rises of 60 microseconds for
    // the library and 25 for poll mean 25 nanoseconds per item for poll and 35 added. Nothing is
    // printed if the descriptor limit ended the table earlier.
    if (r.闲着 == 1000) {
      std::printf("每个等待项每轮：poll 本身约 %.0f 纳秒，库的收集与扫描另加约 %.0f 纳秒\n",
                  (r.轮询秒 - 轮们.front().轮询秒) / r.闲着 * 1e9,
                  ((r.库秒 - 轮们.front().库秒) - (r.轮询秒 - 轮们.front().轮询秒)) / r.闲着 * 1e9);
    }
  }
  benchmark::Shutdown();
  return 0;
}
