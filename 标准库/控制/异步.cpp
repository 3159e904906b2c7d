/*
 * Holds the process-wide scheduler: a first-in, first-out queue of ready tasks and a list of tasks
 * waiting for descriptors. 执行下一个任务 takes from the queue and turns to 推进输入输出 only when the queue is
 * empty; that blocks until descriptors are ready and moves their tasks into the queue. 模块初始化 must
 * run first, since the scheduler is reached through the pointer it sets.
 */
#include "标准库/控制/异步.hpp"

#include <algorithm>

#include "标准库/数据结构/字符串术.hpp"
#include "标准库/数据结构/整数操作.hpp"
#include "运行时支持库/原生/多路等待.hpp"

namespace 标准库::控制::异步 {

namespace {

struct 调度器 {
  调度队列状态 队列;
  输入输出等待项列 等待项们;
};

// 进程一生只有一个；模块初始化时造出，从不释放（退出时也不跑析构）。
调度器* 全局调度器 = nullptr;

调度器& 本调度器() { return *全局调度器; }

// 事件位与等待项一一对应才处理：先核对长度，再把就绪项的任务依次排队，其余的留在原地。
void 筛去就绪项(输入输出等待项列& 项们, const std::vector<std::int64_t>& 事件们) {
  if (项们.size() != 事件们.size()) 语言核心::异常::发生事故("输入输出多路等待返回了错误数量的事件");
  std::size_t 留 = 0;
  for (std::size_t i = 0; i < 项们.size(); ++i) {
    if (事件们[i] != 0) {
      实现::加入调度队列(std::move(项们[i].任务));
    } else {
      // Compacts in place: with events 0, 1, 0 the first item stays, the second is queued and the
      // third moves to slot 1. The check avoids moving an item onto itself.
      if (留 != i) 项们[留] = std::move(项们[i]);
      ++留;
    }
  }
  项们.erase(项们.begin() + static_cast<std::ptrdiff_t>(留), 项们.end());
}

bool 队列空吗() {
  const auto& 队 = 本调度器().队列;
  return 队.余下.empty() && 队.反向队尾.empty();
}

}  // namespace

void 模块初始化() {
  // Calling this again discards the tasks still queued or waiting.
  delete 全局调度器;
  全局调度器 = new 调度器{};
}

const 调度队列状态& 调度队列() { return 本调度器().队列; }
const 输入输出等待项列& 输入输出等待项们() { return 本调度器().等待项们; }

namespace 实现 {

void 加入调度队列(待调度任务 任务) { 本调度器().队列.反向队尾.push_back(std::move(任务)); }

void 注册输入输出等待(std::int64_t 文件描述符, std::int64_t 关注事件, 待调度任务 任务) {
  本调度器().等待项们.push_front({文件描述符, 关注事件, std::move(任务)});
}

输入输出等待项 构造输入输出等待项(std::int64_t 文件描述符, std::int64_t 关注事件, 待调度任务 任务) {
  return {文件描述符, 关注事件, std::move(任务)};
}

std::vector<关注项> 输入输出关注项们(const 输入输出等待项列& 项们) {
  std::vector<关注项> 关注;
  关注.reserve(项们.size());
  for (const auto& 项 : 项们) 关注.emplace_back(项.文件描述符, 项.关注事件);
  return 关注;
}

多路等待结果 输入输出多路等待(const std::vector<关注项>& 关注项们, std::int64_t 限时毫秒) {
  return 禾川_异步_输入输出多路等待(关注项们.data(), static_cast<std::int64_t>(关注项们.size()), 限时毫秒);
}

输入输出等待项列 处理输入输出事件(输入输出等待项列 项们, std::vector<std::int64_t> 事件们) {
  筛去就绪项(项们, 事件们);
  return 项们;
}

void 限时让出(std::int64_t 限时毫秒) {
  if (!队列空吗()) {
    让出();
    return;
  }
  auto& 等待项们 = 本调度器().等待项们;
  auto [状态码, 事件们] = 输入输出多路等待(输入输出关注项们(等待项们), 限时毫秒);
  if (状态码 != 0) 语言核心::异常::发生事故("限时输入输出等待失败");
  筛去就绪项(等待项们, 事件们);
}

}  // namespace 实现

bool 推进输入输出() {
  auto& 等待项们 = 本调度器().等待项们;
  if (等待项们.empty()) return false;
  auto [状态码, 事件们] = 实现::输入输出多路等待(实现::输入输出关注项们(等待项们), -1);
  if (状态码 != 0) {
    using 数据结构::字符串术::字符串拼接;
    语言核心::异常::发生事故(
        字符串拼接("输入输出多路等待失败，状态码：", 数据结构::整数操作::整数转字符串(状态码)));
  }
  筛去就绪项(等待项们, 事件们);
  return true;
}

bool 执行下一个任务() {
  auto& 队 = 本调度器().队列;
  for (;;) {
    if (!队.余下.empty()) {
      // 先把它从队列里取下，再调用：它运行时可能往队列里加任务。
      待调度任务 任务 = std::move(队.余下.back());
      队.余下.pop_back();
      任务();
      return true;
    }
    if (!队.反向队尾.empty()) {
      // After A, B, C are added, reversal gives C, B, A, so back() yields A, the oldest. 余下 is
      // empty here, so the swap leaves 反向队尾 empty too.
      std::reverse(队.反向队尾.begin(), 队.反向队尾.end());
      队.余下.swap(队.反向队尾);
      continue;
    }
    if (!推进输入输出()) return false;
  }
}

void 让出() { 执行下一个任务(); }

}  // namespace 标准库::控制::异步
