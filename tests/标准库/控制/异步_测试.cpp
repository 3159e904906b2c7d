// 异步调度器：先进先出、就绪等待按最近登记的先排、失败留在任务里并在等待时再发生、
// 等自己与等待环报死锁、未开始而无事可做报停止、让出与限时让出，都在真实的管道上。
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/测试支持/管道.hpp"
#include "标准库/控制/异步.hpp"
#include "标准库/控制/惰性求值.hpp"

namespace {

namespace 异步 = 标准库::控制::异步;
using namespace 标准库::控制::异步;
using 标准库::语言核心::异常::发生事故;
using 标准库::语言核心::异常::尝试运行;
using 标准库::语言核心::引用::造引用;

// 运行 f，返回它发生的事故的消息；没有事故为空。
template <class F>
std::optional<std::string> 事故之(F f) {
  // The second function turns the accident's message into the result, so a caller can compare it
  // directly with a text, and a normal return shows up as nullopt.
  return 尝试运行(
      [&]() -> std::optional<std::string> {
        f();
        return std::nullopt;
      },
      [](const 字符串& 消息) -> std::optional<std::string> { return std::string(消息.视图()); });
}

// The queue is held in two parts, and a waiting task may be in either, so only the sum gives the
// number queued.
std::size_t 排队数() { return 调度队列().余下.size() + 调度队列().反向队尾.size(); }

using 测试支持::管道;

// 每个用例从一个空的调度器开始，结束时队列与等待表都应清空。
class 调度器 : public ::testing::Test {
 protected:
  // The scheduler's state is shared by the whole process; without this reset a task left by one
  // test would run in the next.
  void SetUp() override { 异步::模块初始化(); }
  void TearDown() override {
    EXPECT_EQ(排队数(), 0u);
    EXPECT_TRUE(输入输出等待项们().empty());
  }
  std::vector<std::string> 记;
};

TEST_F(调度器, 派生的任务按派生次序运行) {
  auto 甲 = 派生([&] { 记.push_back("甲"); });
  auto 乙 = 派生([&] { 记.push_back("乙"); });
  auto 丙 = 派生([&] {
    记.push_back("丙");
    return 3;
  });
  EXPECT_TRUE(记.empty()) << "派生时什么也不运行";
  // Waiting for the last task drives the queue from the front, so the two earlier tasks finish on
  // the way.
  EXPECT_EQ(等待(丙), 3);
  EXPECT_EQ(记, (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_TRUE(完成了吗(甲));
  EXPECT_TRUE(完成了吗(乙));
}

TEST_F(调度器, 运行中派生的任务排在已排队的之后) {
  auto 甲 = 派生([&] {
    记.push_back("甲");
    派生([&] { 记.push_back("甲派生的"); });
    派生([&] { 记.push_back("甲派生的二"); });
  });
  派生([&] { 记.push_back("乙"); });
  // The wait ends as soon as 甲 is done, leaving 乙 and the two tasks 甲 spawned in the queue. The
  // loop below then drains them, which TearDown also requires.
  等待(甲);
  EXPECT_EQ(记, (std::vector<std::string>{"甲"}));
  while (排队数() > 0) 让出();
  EXPECT_EQ(记, (std::vector<std::string>{"甲", "乙", "甲派生的", "甲派生的二"}));
}

TEST_F(调度器, 运行返回函数的结果或再发生它的事故) {
  EXPECT_EQ(运行([] { return 5; }), 5);
  EXPECT_EQ(运行([] { return 字符串("文"); }), 字符串("文"));
  EXPECT_EQ(事故之([] { 运行([]() -> int { 发生事故("x"); }); }), "x");
  EXPECT_EQ(标准库::控制::惰性求值::行([] { return 7; }), 7);
}

TEST_F(调度器, 只能移动的函数也能派生且不返回值的任务以空值成功) {
  auto 独有 = std::make_unique<int>(8);
  auto 任务 = 派生([p = std::move(独有)] { return *p + 1; });
  EXPECT_EQ(等待(任务), 9);
  auto 无值 = 派生([&] { 记.push_back("跑了"); });
  // A body returning void still needs a value to store on success, so its task type carries 空值.
  static_assert(std::is_same_v<decltype(无值), 异步任务<空值>>);
  EXPECT_EQ(等待(无值), 空值{});
  EXPECT_EQ(记, (std::vector<std::string>{"跑了"}));
}

TEST_F(调度器, 立即完成的任务不运行别的任务) {
  派生([&] { 记.push_back("别的"); });
  auto 任务 = 立即完成(42);
  EXPECT_TRUE(完成了吗(任务));
  // The task is already complete, so waiting returns its value without driving the queue; the
  // unrelated task is still the one entry counted below.
  EXPECT_EQ(等待(任务), 42);
  EXPECT_TRUE(记.empty());
  EXPECT_EQ(排队数(), 1u);
  让出();
  EXPECT_EQ(记, (std::vector<std::string>{"别的"}));
}

TEST_F(调度器, 失败留在任务里每次等待都再发生) {
  auto 任务 = 派生([&]() -> int {
    记.push_back("开始");
    发生事故("坏了");
  });
  EXPECT_FALSE(完成了吗(任务));
  // The tests read a state by its position in the variant: 0 not started, 1 running, 2 succeeded,
  // 3 failed. Reordering the alternatives would break these checks.
  EXPECT_EQ(任务.状态引用->index(), 0u);
  让出();  // 事故不越出任务
  ASSERT_EQ(任务.状态引用->index(), 3u);
  EXPECT_EQ(std::get<任务失败>(*任务.状态引用).错误, 字符串("坏了"));
  EXPECT_TRUE(完成了吗(任务));
  // The second wait raises the stored message again without rerunning the body: 记 holds a single
  // "开始".
  EXPECT_EQ(事故之([&] { 等待(任务); }), "坏了");
  EXPECT_EQ(事故之([&] { 等待(任务); }), "坏了");
  EXPECT_EQ(记, (std::vector<std::string>{"开始"}));
}

TEST_F(调度器, 任务状态依次为待运行运行中成功) {
  // The body needs its own task, which does not exist until 派生 returns. The shared cell starts
  // empty and is filled afterwards; that is in time because spawning runs nothing.
  auto 自己 = 造引用<std::optional<异步任务<std::size_t>>>(std::nullopt);
  auto 任务 = 派生([自己] { return 自己->value().状态引用->index(); });
  *自己 = 任务;
  EXPECT_EQ(任务.状态引用->index(), 0u);
  EXPECT_EQ(等待(任务), 1u) << "运行时看到自己在运行中";
  EXPECT_EQ(任务.状态引用->index(), 2u);
}

TEST_F(调度器, 等待自己的任务以死锁失败) {
  const std::string 死锁 = "异步任务死锁：正在运行的任务等待自身或形成等待环";
  auto 自己 = 造引用<std::optional<异步任务<int>>>(std::nullopt);
  auto 任务 = 派生([&, 自己] {
    记.push_back("等自己");
    return 等待(自己->value());
  });
  *自己 = 任务;
  // Deadlock is reported only once nothing else can run: this task is queued behind the waiting
  // one and still completes before the wait fails.
  派生([&] { 记.push_back("别的先跑完"); });
  EXPECT_EQ(事故之([&] { 等待(任务); }), 死锁);
  ASSERT_EQ(任务.状态引用->index(), 3u);
  EXPECT_EQ(std::string(std::get<任务失败>(*任务.状态引用).错误.视图()), 死锁);
  EXPECT_EQ(记, (std::vector<std::string>{"等自己", "别的先跑完"}));
}

TEST_F(调度器, 互相等待的两个任务以死锁失败) {
  const std::string 死锁 = "异步任务死锁：正在运行的任务等待自身或形成等待环";
  auto 格 = 造引用<std::optional<异步任务<int>>>(std::nullopt);
  // Waiting for 甲 runs it; it waits for 乙任务, which runs nested and waits for 甲, already running.
  // With the queue empty that innermost wait fails, 乙任务 stores the message, and 甲's wait raises it
  // again. Both tasks end with the same text.
  auto 甲 = 派生([格] { return 等待(格->value()) + 1; });
  auto 乙任务 = 派生([&] { return 等待(甲) + 1; });
  *格 = 乙任务;
  EXPECT_EQ(事故之([&] { 等待(甲); }), 死锁);
  EXPECT_EQ(事故之([&] { 等待(乙任务); }), 死锁);
}

TEST_F(调度器, 未开始而无事可做即调度停止) {
  // Built directly instead of through 派生, so the task has a state but no queue entry. It is still
  // at "not started" when the queue runs dry, which gives the stop message instead of the deadlock
  // one.
  auto 永不排队 = 构造异步任务(造引用<异步任务状态<int>>(任务待运行{}));
  派生([&] { 记.push_back("先把能跑的跑完"); });
  EXPECT_EQ(事故之([&] { 等待(永不排队); }), "异步调度停止：任务尚未完成，但已无可运行任务");
  EXPECT_EQ(记, (std::vector<std::string>{"先把能跑的跑完"}));
  EXPECT_FALSE(完成了吗(永不排队));
}

// 等一次管道可读、再完成的步骤函数；记下每次运行。
auto 等一次可读(const 管道& 管, std::vector<std::string>& 记, std::string 名) {
  // The step function is run again from its beginning after the wait, so its progress must live
  // outside its locals. This shared flag tells the second run from the first. 管 and 记 are captured
  // by reference and must outlive the task, while 名 is copied.
  auto 跑过 = 造引用(false);
  return 派生可等待([&管, &记, 名, 跑过]() -> 异步步骤<std::string> {
    记.push_back(名);
    if (!*跑过) {
      *跑过 = true;
      return 异步步骤等待输入输出{管.读, 1};
    }
    return 异步步骤完成<std::string>{名 + "完"};
  });
}

TEST_F(调度器, 可等待任务登记等待并在就绪后从头再跑一步) {
  管道 管;
  auto 任务 = 等一次可读(管, 记, "甲");
  // One yield runs the first step, which registers the wait and leaves the queue empty.
  让出();
  EXPECT_EQ(记, (std::vector<std::string>{"甲"}));
  ASSERT_EQ(输入输出等待项们().size(), 1u);
  EXPECT_EQ(输入输出等待项们().front().文件描述符, 管.读);
  EXPECT_EQ(输入输出等待项们().front().关注事件, 1);
  EXPECT_EQ(任务.状态引用->index(), 1u) << "等待期间仍在运行中";
  管.写一字节();
  EXPECT_EQ(等待(任务), "甲完");
  EXPECT_EQ(记, (std::vector<std::string>{"甲", "甲"}));
}

TEST_F(调度器, 同时就绪的等待按最近登记的先排队) {
  管道 管甲, 管乙, 管丙;
  auto 甲 = 等一次可读(管甲, 记, "甲");
  auto 乙 = 等一次可读(管乙, 记, "乙");
  auto 丙 = 等一次可读(管丙, 记, "丙");
  // Each yield runs one first step, so three are needed to register all three waits. New entries
  // go to the front, hence the order 丙, 乙, 甲 below.
  让出();
  让出();
  让出();
  EXPECT_EQ(输入输出关注项们(输入输出等待项们()),
            (std::vector<关注项>{{管丙.读, 1}, {管乙.读, 1}, {管甲.读, 1}}));
  管甲.写一字节();
  管丙.写一字节();
  // Advancing only moves ready tasks from the wait table to the queue. 丙 and 甲 are queued in table
  // order and 乙 stays behind, so the two yields below run 丙 before 甲.
  EXPECT_TRUE(推进输入输出());
  EXPECT_EQ(排队数(), 2u);
  ASSERT_EQ(输入输出等待项们().size(), 1u);
  EXPECT_EQ(输入输出等待项们().front().文件描述符, 管乙.读);
  让出();
  让出();
  EXPECT_EQ(记, (std::vector<std::string>{"甲", "乙", "丙", "丙", "甲"}));
  管乙.写一字节();
  EXPECT_EQ(等待(乙), "乙完");
  EXPECT_TRUE(完成了吗(甲) && 完成了吗(丙));
}

TEST_F(调度器, 处理事件排出就绪的项留下其余的) {
  auto 记事 = [&](std::string 名) -> 待调度任务 { return [&, 名] { 记.push_back(名); }; };
  输入输出等待项列 项们;
  项们.push_back(构造输入输出等待项(10, 1, 记事("一")));
  项们.push_back(构造输入输出等待项(11, 2, 记事("二")));
  项们.push_back(构造输入输出等待项(12, 3, 记事("三")));
  项们.push_back(构造输入输出等待项(13, 1, 记事("四")));
  // Events match items by position, and any non-zero value counts as ready, even one that differs
  // from the interest: 4 against 2 and 9 against 1 queue 二 and 四. The zeros keep descriptors 10
  // and 12 in their old order.
  auto 留下 = 处理输入输出事件(项们, std::vector<std::int64_t>{0, 4, 0, 9});
  ASSERT_EQ(留下.size(), 2u);
  EXPECT_EQ(留下[0].文件描述符, 10);
  EXPECT_EQ(留下[1].文件描述符, 12);
  EXPECT_EQ(排队数(), 2u);
  让出();
  让出();
  EXPECT_EQ(记, (std::vector<std::string>{"二", "四"}));
  // 长短不一：发生事故，什么也不排。
  EXPECT_EQ(事故之([&] {
              // Two events for four items is too few, and the five passed below are too many; both
              // are refused. This call also passes its arguments one at a time.
              处理输入输出事件(项们)(std::vector<std::int64_t>{1, 1});
            }),
            "输入输出多路等待返回了错误数量的事件");
  EXPECT_EQ(事故之([&] {
              处理输入输出事件(项们, std::vector<std::int64_t>{1, 1, 1, 1, 1});
            }),
            "输入输出多路等待返回了错误数量的事件");
  EXPECT_EQ(排队数(), 0u);
  EXPECT_TRUE(处理输入输出事件(输入输出等待项列{}, std::vector<std::int64_t>{}).empty());
}

TEST_F(调度器, 多路等待的库操作经列表调用运行时服务) {
  管道 管;
  管.写一字节();
  // One entry with interest 0 fails the whole call with -22 and an empty event list, although the
  // other two are valid. Without it, the written byte makes the read end report 1, and the write
  // end, which has room, reports 2.
  EXPECT_EQ(输入输出多路等待(std::vector<关注项>{{管.读, 1}, {管.写, 2}, {管.读, 0}})(0),
            (多路等待结果{-22, {}}));
  EXPECT_EQ(输入输出多路等待(std::vector<关注项>{{管.读, 1}, {管.写, 2}}, 0), (多路等待结果{0, {1, 2}}));
}

TEST_F(调度器, 让出无事可做即返回有等待即阻塞到就绪) {
  让出();
  EXPECT_FALSE(执行下一个任务());
  EXPECT_FALSE(推进输入输出());

  管道 管;
  auto 任务 = 等一次可读(管, 记, "甲");
  让出();  // 跑第一步，登记等待
  std::thread 稍后写([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    管.写一字节();
  });
  让出();  // 队列空：阻塞在多路等待上，就绪后运行它
  // The thread uses 管 by reference and must finish before the pipe goes away; destroying a
  // std::thread that is still joinable would also terminate the process.
  稍后写.join();
  EXPECT_TRUE(完成了吗(任务));
  EXPECT_EQ(记, (std::vector<std::string>{"甲", "甲"}));
}

TEST_F(调度器, 限时让出无事时睡有任务时只运行一个) {
  const auto 起 = std::chrono::steady_clock::now();
  限时让出(100);
  // The limit is in milliseconds. The bound is 80 and not 100, which leaves slack for timer
  // rounding, and there is no upper bound because a loaded machine may sleep longer.
  EXPECT_GE(std::chrono::steady_clock::now() - 起, std::chrono::milliseconds(80));

  派生([&] { 记.push_back("一"); });
  派生([&] { 记.push_back("二"); });
  限时让出(100000);  // 有任务排着：让出一个即返回，不睡
  EXPECT_EQ(记, (std::vector<std::string>{"一"}));
  // With an empty queue the same -2 is an accident, as a later test shows; here the queued task is
  // run first and the limit is not looked at.
  限时让出(-2);  // 队列不空时时限不被检查
  EXPECT_EQ(记, (std::vector<std::string>{"一", "二"}));
}

TEST_F(调度器, 限时让出把就绪的任务排进队列但不运行) {
  管道 管;
  auto 任务 = 等一次可读(管, 记, "甲");
  让出();
  限时让出(0);  // 未就绪：什么也不变
  EXPECT_EQ(输入输出等待项们().size(), 1u);
  管.写一字节();
  // The byte is already there, so the entry leaves the wait table and its task is queued, but the
  // second step has not run: 记 still holds one "甲" until the wait below.
  限时让出(1000);
  EXPECT_TRUE(输入输出等待项们().empty());
  EXPECT_EQ(排队数(), 1u);
  EXPECT_EQ(记, (std::vector<std::string>{"甲"}));
  EXPECT_EQ(等待(任务), "甲完");
}

TEST_F(调度器, 限时让出的等待失败即事故) {
  EXPECT_EQ(事故之([] { 限时让出(-2); }), "限时输入输出等待失败");
  // This is one more than the largest signed 32-bit value, 2147483647, so it must be refused
  // rather than wrapped to a negative limit.
  EXPECT_EQ(事故之([] { 限时让出(2147483648LL); }), "限时输入输出等待失败");
}

TEST_F(调度器, 不限时等待失败即带状态码的事故并结束正在运行的任务) {
  // 关注 0 的等待项使多路等待以 −EINVAL 失败。
  auto 坏等待 = 派生可等待([]() -> 异步步骤<int> { return 异步步骤等待输入输出{0, 0}; });
  // 坏等待 is queued first and registers its invalid item; then this task runs and waits for it. With
  // the queue empty, that inner wait goes to the multi-wait and fails, so the accident arises
  // inside this body and this task is the one marked failed.
  auto 等它的 = 派生([&] { return 等待(坏等待); });
  const std::string 消息 = "输入输出多路等待失败，状态码：-22";
  EXPECT_EQ(事故之([&] { 等待(等它的); }), 消息);
  ASSERT_EQ(等它的.状态引用->index(), 3u);
  EXPECT_EQ(std::string(std::get<任务失败>(*等它的.状态引用).错误.视图()), 消息);
  // 坏项仍在等待表里：驱动者再推进即再次失败。
  EXPECT_EQ(事故之([] { 推进输入输出(); }), 消息);
  // The failed call leaves the item registered, so TearDown would find the table not empty without
  // the reset that follows.
  EXPECT_EQ(输入输出等待项们().size(), 1u);
  异步::模块初始化();  // 换一个干净的调度器收场
}

TEST_F(调度器, 步骤函数的事故结束可等待任务) {
  auto 任务 = 派生可等待([]() -> 异步步骤<int> { 发生事故("步骤坏了"); });
  EXPECT_EQ(事故之([&] { 等待(任务); }), "步骤坏了");
  EXPECT_TRUE(完成了吗(任务));
}

TEST_F(调度器, 任务体里的等待嵌套地运行别的任务) {
  auto 内 = 派生([&] {
    记.push_back("内");
    return 1;
  });
  auto 外 = 派生([&] {
    记.push_back("外开始");
    // The order in which the operands of + are evaluated is not fixed, but 内 is already complete,
    // so either order gives the same record. The spawned task runs nested while 外 is still
    // running, and 1 + 10 gives 11.
    const int r = 等待(内) + 等待(派生([&] {
                    记.push_back("外派生的");
                    return 10;
                  }));
    记.push_back("外结束");
    return r;
  });
  // 内 先排队，所以 外 开始时 内 已经完成。
  EXPECT_EQ(等待(外), 11);
  EXPECT_EQ(记, (std::vector<std::string>{"内", "外开始", "外派生的", "外结束"}));
}

}  // namespace
