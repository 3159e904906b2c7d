// 异步：单线程协作式任务调度器。程序派生任务，任务排进调度队列，稍后在同一线程上运行；
// 等待一个任务即驱动调度器，直到那个任务结束；要等描述符的任务把自己挂在多路等待上，
// 描述符就绪时再排回队列。没有线程、没有抢占、没有优先级，限时让出的时限之外没有计时器：
// 任务按先进先出的次序运行，各自运行到返回或挂起为止。
//
// 任务嵌套地跑在驱动者的栈上：等待、让出、限时让出与运行都在自己的调用里运行别的任务，
// 任务体里的等待也一样。所以在任务体里等待别的任务，会把调用者压在栈底，直到那个等待
// 返回；要长久地同时伺候许多描述符，就写成 `派生可等待` 的步骤函数，每次只走一步。
// 任务里的事故由尝试运行接住并留在任务里；等待该任务时以同样的消息再发生一次。
//
// 线程：调度队列与等待表是进程级的、不加锁，只在程序的那一个线程上用，且须在本模块
// 初始化之后。
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "标准库/数据结构/函数操作.hpp"
#include "标准库/语言核心/异常.hpp"
#include "标准库/语言核心/引用.hpp"
#include "运行时支持库/原生/字符串.hpp"

namespace 标准库::控制::异步 {

void 模块初始化();

// 不带信息的值：不返回值的函数所成任务的结果。
using 空值 = std::monostate;

// 任务的状态，依此次序：待运行、运行中、成功（带值）、失败（带事故的消息）。
struct 任务待运行 {};
struct 任务运行中 {};
template <class T>
struct 任务成功 {
  T 值;
};
struct 任务失败 {
  字符串 错误;
};
// The order of the alternatives matters: 完成了吗 and 等待 go by index(), where 0 is pending, 1 running,
// 2 success and 3 failure.
template <class T>
using 异步任务状态 = std::variant<任务待运行, 任务运行中, 任务成功<T>, 任务失败>;

// 任务：共享的可变状态；每个持有者看到同一状态。T 是任务结果的类型。
template <class T>
struct 异步任务 {
  语言核心::引用::引用<异步任务状态<T>> 状态引用;
};

// 步骤函数跑一次的结果：完成（带任务的结果），或等某描述符就绪后再跑一次。
template <class T>
struct 异步步骤完成 {
  T 结果;
};
struct 异步步骤等待输入输出 {
  std::int64_t 文件描述符;
  std::int64_t 关注事件;  // 1 可读、2 可写、3 皆可
};
template <class T>
using 异步步骤 = std::variant<异步步骤完成<T>, 异步步骤等待输入输出>;

// 调度的单位：不取参数的函数。调度队列与等待项装的都是它。
using 待调度任务 = std::function<void()>;

struct 输入输出等待项 {
  std::int64_t 文件描述符;
  std::int64_t 关注事件;
  待调度任务 任务;  // 描述符就绪时排进队列
};

// 等待项的列表，最近登记的在前。用 deque 而非 vector，是为了在前端登记只花常数时间。
using 输入输出等待项列 = std::deque<输入输出等待项>;

// 调度队列：两段列表，余下（按运行次序）与反向队尾（最近加入的在前）。加入放进反向队尾；
// 取出取余下的头；余下空了，反向队尾倒过来成为余下。于是先进先出。
// 布局：两段列表都倒着存在向量里——列表的头在向量末尾——故取头与加头都是常数时间：
//   余下.back() 是下一个要运行的；反向队尾.back() 是最近加入的。
struct 调度队列状态 {
  std::vector<待调度任务> 余下;
  std::vector<待调度任务> 反向队尾;
};

// 进程级的调度状态（只读视图，观察用）。
const 调度队列状态& 调度队列();
// Both views refer to the live scheduler; running 模块初始化 again replaces it and leaves earlier
// references invalid.
const 输入输出等待项列& 输入输出等待项们();

using 关注项 = std::pair<std::int64_t, std::int64_t>;
using 多路等待结果 = std::pair<std::int64_t, std::vector<std::int64_t>>;

namespace 实现 {
void 加入调度队列(待调度任务 任务);
void 注册输入输出等待(std::int64_t 文件描述符, std::int64_t 关注事件, 待调度任务 任务);
输入输出等待项 构造输入输出等待项(std::int64_t 文件描述符, std::int64_t 关注事件, 待调度任务 任务);
std::vector<关注项> 输入输出关注项们(const 输入输出等待项列& 项们);
多路等待结果 输入输出多路等待(const std::vector<关注项>& 关注项们, std::int64_t 限时毫秒);
// Filters the list passed in, not the registered one, yet the ready tasks still go to the
// process-wide queue.
输入输出等待项列 处理输入输出事件(输入输出等待项列 项们, std::vector<std::int64_t> 事件们);
void 限时让出(std::int64_t 限时毫秒);
}  // namespace 实现

using 数据结构::函数操作::柯里化;

// 把 任务 放到调度队列末尾。
inline constexpr auto 加入调度队列 = 柯里化<&实现::加入调度队列>;
// 把等待项 (描述符, 关注, 任务) 登记在等待表的最前面。
inline constexpr auto 注册输入输出等待 = 柯里化<&实现::注册输入输出等待>;
inline constexpr auto 构造输入输出等待项 = 柯里化<&实现::构造输入输出等待项>;
// 各等待项的 (描述符, 关注)，次序不变。
inline constexpr auto 输入输出关注项们 = 柯里化<&实现::输入输出关注项们>;
// 在关注项上等待，至多 限时毫秒（−1 不限）；结果 (状态, 每项的事件位)，失败时状态为负、事件位为空。
inline constexpr auto 输入输出多路等待 = 柯里化<&实现::输入输出多路等待>;
// 事件位非 0 的项，其任务依列表次序排进队列；返回其余的项，次序不变。
// 两表长短不一时发生事故“输入输出多路等待返回了错误数量的事件”，什么也不排。
inline constexpr auto 处理输入输出事件 = 柯里化<&实现::处理输入输出事件>;
// 队列里有任务就让出；否则在等待表上至多等 限时毫秒（没有等待项即睡这么久），
// 就绪的任务排进队列但不运行。等待失败发生事故“限时输入输出等待失败”。
inline constexpr auto 限时让出 = 柯里化<&实现::限时让出>;

// 等待表空则返回 false；否则不限时地等，把就绪的任务排进队列，返回 true。
// 等待失败发生事故“输入输出多路等待失败，状态码：”加十进制状态。
bool 推进输入输出();
// 运行队列里的下一个任务，返回 true；队列空而有等待项时先阻塞在多路等待上；
// 什么都没有时返回 false。
bool 执行下一个任务();
// 运行一个任务（若有），不管结果。
void 让出();

namespace 细节 {

// 任务成功<T> stores a T, which cannot be void, so a void result is mapped to 空值.
template <class F>
using 函数结果 = std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, 空值, std::invoke_result_t<F&>>;

// Left without a definition, so a step function that returns anything but an 异步步骤 fails to
// compile.
template <class S>
struct 步骤值类型;
template <class T>
struct 步骤值类型<std::variant<异步步骤完成<T>, 异步步骤等待输入输出>> {
  using 类型 = T;
};
template <class Op>
using 步骤结果 = typename 步骤值类型<std::invoke_result_t<Op&>>::类型;

// 任务的状态与它的函数放在一起，由队列里的运行者共同持有；运行者放手即释放函数。
template <class T, class F>
struct 任务记录 {
  // The same reference as in the returned task handle. Dropping that handle does not cancel the
  // task, since the queued runner still holds this record.
  语言核心::引用::引用<异步任务状态<T>> 状态;
  F 函数;
};

template <class T>
语言核心::引用::引用<异步任务状态<T>> 新状态() {
  return 语言核心::引用::造引用<异步任务状态<T>>(任务待运行{});
}

// 派生的运行者：运行中 → 调用函数 → 成功；函数发生事故则失败，带其消息。
template <class T, class F>
void 运行一次(任务记录<T, F>& 记) {
  异步任务状态<T>& 状态 = *记.状态;
  语言核心::异常::尝试运行(
      [&] {
        // Set before the call, so a nested 等待 on this same task finds it running and, with nothing
        // left to run, reports a deadlock.
        状态 = 任务运行中{};
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
          记.函数();
          状态 = 任务成功<T>{空值{}};
        } else {
          状态 = 任务成功<T>{记.函数()};
        }
      },
      [&](const 字符串& 消息) { 状态 = 任务失败{消息}; });
}

// 派生可等待的运行者“尝试运行任务”：每次跑一步；要等就把自己登记为等待项。
template <class T, class Op>
struct 尝试运行任务 {
  // Copies of the runner share one record, so the step function itself is not copied and progress
  // kept inside it survives from step to step.
  std::shared_ptr<任务记录<T, Op>> 记;
  void operator()() const {
    异步任务状态<T>& 状态 = *记->状态;
    语言核心::异常::尝试运行(
        [&] {
          状态 = 任务运行中{};
          异步步骤<T> 步 = 记->函数();
          if (auto* 完 = std::get_if<异步步骤完成<T>>(&步)) {
            状态 = 任务成功<T>{std::move(完->结果)};
          } else {
            const auto& 等 = std::get<异步步骤等待输入输出>(步);
            // The state stays 任务运行中 during the wait. The copy of this runner in the waiting list
            // keeps the record alive until the descriptor is ready.
            实现::注册输入输出等待(等.文件描述符, 等.关注事件, *this);
          }
        },
        [&](const 字符串& 消息) { 状态 = 任务失败{消息}; });
  }
};

}  // namespace 细节

// 以共享状态造任务。
template <class T>
异步任务<T> 构造异步任务(语言核心::引用::引用<异步任务状态<T>> 状态引用) {
  return {std::move(状态引用)};
}

// 派生：把 函数 排进队列，返回它的任务；此刻什么也不运行。结果是函数的返回值（void 即空值）。
template <class F>
auto 派生(F 函数) -> 异步任务<细节::函数结果<std::decay_t<F>>> {
  using T = 细节::函数结果<std::decay_t<F>>;
  auto 状态 = 细节::新状态<T>();
  auto 记 = std::make_shared<细节::任务记录<T, std::decay_t<F>>>(细节::任务记录<T, std::decay_t<F>>{状态, std::move(函数)});
  // std::function needs a copyable callable; capturing the shared pointer instead of the function
  // lets move-only functions be spawned too.
  实现::加入调度队列([记] { 细节::运行一次(*记); });
  return {std::move(状态)};
}

// 派生可等待：步骤函数返回 异步步骤<T>。完成即任务成功；要等描述符就登记等待，就绪后
// 整个步骤函数从头再跑一次——要等几回的操作须自己记住进度（如放在它捕获的引用里）。
template <class Op>
auto 派生可等待(Op 步骤) -> 异步任务<细节::步骤结果<std::decay_t<Op>>> {
  using T = 细节::步骤结果<std::decay_t<Op>>;
  auto 状态 = 细节::新状态<T>();
  auto 记 = std::make_shared<细节::任务记录<T, std::decay_t<Op>>>(细节::任务记录<T, std::decay_t<Op>>{状态, std::move(步骤)});
  实现::加入调度队列(细节::尝试运行任务<T, std::decay_t<Op>>{std::move(记)});
  return {std::move(状态)};
}

// 已经以 值 成功的任务；不排队。
template <class T>
异步任务<std::decay_t<T>> 立即完成(T&& 值) {
  using V = std::decay_t<T>;
  return {语言核心::引用::造引用<异步任务状态<V>>(任务成功<V>{std::forward<T>(值)})};
}

// 成功或失败了即为真。
template <class T>
bool 完成了吗(const 异步任务<T>& 任务) {
  return 任务.状态引用->index() >= 2;
}

// 驱动调度器直到 任务 结束，返回它的结果；任务失败则以其消息发生事故。无事可做而任务未完：
// 未开始即“异步调度停止：……”，已在运行（等自己或成环）即“异步任务死锁：……”。
template <class T>
T 等待(const 异步任务<T>& 任务) {
  const auto 状态 = 任务.状态引用;  // 任务句柄可能在嵌套运行中被改写，状态要自己拿住
  // Each round runs one queued task, not necessarily the awaited one. With A and B queued and B
  // awaited, A runs first, then B, and the third check returns the value, provided neither
  // suspends.
  for (;;) {
    switch (状态->index()) {
      case 2:
        // Copies the value out and leaves it in the state, so a task can be awaited repeatedly; T
        // must be copyable.
        return std::get<2>(*状态).值;
      case 3:
        语言核心::异常::发生事故(std::get<3>(*状态).错误);
      case 0:
        if (!执行下一个任务()) 语言核心::异常::发生事故("异步调度停止：任务尚未完成，但已无可运行任务");
        break;
      default:
        // A running state alone is no deadlock, since a task waiting for a descriptor is in it too
        // and 执行下一个任务 blocks on its behalf. The incident arises only when queue and waiting list
        // are both empty.
        if (!执行下一个任务()) 语言核心::异常::发生事故("异步任务死锁：正在运行的任务等待自身或形成等待环");
        break;
    }
  }
}

// 运行：等待(派生(函数))。
template <class F>
auto 运行(F 函数) {
  // Only this task is sure to have finished on return; tasks it spawned without awaiting them may
  // still be queued.
  return 等待(派生(std::move(函数)));
}

}  // namespace 标准库::控制::异步
