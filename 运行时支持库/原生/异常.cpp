/*
 * Keeps the current exception handler and the registry of live continuation points, and holds the
 * routines that report a fatal error and end the process. A continuation first gets a number from
 * 禾川_获取下个续延异常编号, then registers its point under it, and later unregisters by storing a point whose
 * 活动 is null. 禾川_恢复续延 looks the number up and throws a 禾川_续延转移 carrying it. 禾川_抛出 instead calls
 * the current handler, which is not expected to return.
 */
#include "运行时支持库/原生/异常.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void 全局报告入口(void*, const 禾川值& 失败值) { 全局异常处理器(失败值); }

禾川_异常处理器 当前异常处理器{&全局报告入口, nullptr};

// 续延异常表。编号依次发出、永不重用，容量按“首次 16、此后翻倍”计；但只有仍在等待结果的
// 续延点才占存储。续延点都是栈上的活动，先进后出，所以存成一个按编号递增的栈：
// 长时间运行的程序（服务器每个任务一次尝试运行）内存不随发出的编号数增长，只随嵌套深度。
struct 表项 {
  std::int64_t 编号;
  禾川_续延点 点;
};
表项* 活动栈 = nullptr;
std::size_t 活动数 = 0;
std::size_t 活动栈容量 = 0;
std::uint64_t 续延异常表大小 = 0;
std::int64_t 上个续延异常编号 = 0;

// 编号为 n 的表项，或 nullptr。通常就在栈顶。
表项* 找表项(std::int64_t 编号) {
  for (std::size_t i = 活动数; i > 0; --i) {
    if (活动栈[i - 1].编号 == 编号) return &活动栈[i - 1];
    // Numbers rise towards the top, so once a smaller one is met the wanted entry cannot lie below
    // it.
    if (活动栈[i - 1].编号 < 编号) break;
  }
  return nullptr;
}

}  // namespace

禾川_异常处理器 禾川_获取当前异常处理器() { return 当前异常处理器; }
void 禾川_设置当前异常处理器(禾川_异常处理器 处理器) { 当前异常处理器 = 处理器; }

std::int64_t 禾川_获取下个续延异常编号() {
  const std::int64_t n = 上个续延异常编号 + 1;
  // This size is only a counter and allocates nothing. Number 1 sets it to 16 and number 16 raises
  // it to 32; numbers grow by one, so a single doubling suffices.
  if (static_cast<std::uint64_t>(n) >= 续延异常表大小) {
    续延异常表大小 = 续延异常表大小 == 0 ? 16 : 续延异常表大小 * 2;
  }
  上个续延异常编号 = n;
  return n;
}

void 禾川_设置续延异常处理器(std::int64_t 编号, 禾川_续延点 点) {
  if (编号 <= 0 || 编号 > 上个续延异常编号) {
    禾川_运行时报错并中止("续延异常编号无效", 禾川值::整数(编号));
  }
  if (表项* 项 = 找表项(编号)) {
    if (点.活动 != nullptr) {
      项->点 = 点;
      return;
    }
    // 注销：移去这一项（几乎总是栈顶）。
    const std::size_t i = static_cast<std::size_t>(项 - 活动栈);
    // Closing the gap keeps the numbers in ascending order, which 找表项 relies on.
    for (std::size_t j = i + 1; j < 活动数; ++j) 活动栈[j - 1] = 活动栈[j];
    --活动数;
    return;
  }
  // Unregistering a number that has no entry does nothing.
  if (点.活动 == nullptr) return;
  if (活动数 == 活动栈容量) {
    const std::size_t 新容量 = 活动栈容量 == 0 ? 16 : 活动栈容量 * 2;
    auto* 新栈 = static_cast<表项*>(std::realloc(活动栈, 新容量 * sizeof(表项)));
    if (新栈 == nullptr) 报错并中止("无法扩大续延异常表");
    活动栈 = 新栈;
    活动栈容量 = 新容量;
  }
  // 按编号插入，保持递增（新登记的总是最大的编号，落在栈顶）。
  std::size_t i = 活动数;
  while (i > 0 && 活动栈[i - 1].编号 > 编号) {
    活动栈[i] = 活动栈[i - 1];
    --i;
  }
  活动栈[i] = 表项{编号, 点};
  ++活动数;
}

禾川_续延点 禾川_获取续延异常处理器(std::int64_t 编号) {
  if (编号 <= 0 || 编号 > 上个续延异常编号) {
    禾川_运行时报错并中止("续延异常编号无效", 禾川值::整数(编号));
  }
  const 表项* 项 = 找表项(编号);
  // An issued number without an entry gives a default point, whereas a number never issued aborts
  // above.
  return 项 != nullptr ? 项->点 : 禾川_续延点{};
}

std::uint64_t 禾川_续延异常表大小() { return 续延异常表大小; }
std::int64_t 禾川_上个续延异常编号() { return 上个续延异常编号; }

void 禾川_恢复续延(std::int64_t 编号) {
  if (禾川_获取续延异常处理器(编号).活动 == nullptr) {
    禾川_运行时报错并中止("续延已经返回，无法再恢复", 禾川值::整数(编号));
  }
  throw 禾川_续延转移{编号};
}

void 全局异常处理器(const 禾川值& 失败值) {
  std::fputs("未捕捉的禾川异常：\n", stderr);
  std::fputs("尝试打印异常值（打印过程也可能失败）：\n", stderr);
  std::fflush(stderr);
  if (失败值.是文字吗()) {
    std::fputs(失败值.文字值().c串(), stderr);
  } else {
    打印禾川值(失败值, 0);
  }
  std::fputs("\n", stderr);
  std::exit(1);
}

void 报错并中止(const char* 消息) {
  std::fprintf(stderr, "%s\n", 消息);
  // std::exit runs the atexit handlers, including the one that restores the terminal mode;
  // std::abort does not run them.
  std::exit(1);
}

void 禾川_运行时报错并中止(const 字符串& 消息, const 禾川值& 值) {
  std::fprintf(stderr, "%s\n", 消息.c串());
  打印禾川值(值, 0);
  std::abort();
}

void 禾川_安装全局异常处理器() { 当前异常处理器 = 禾川_异常处理器{&全局报告入口, nullptr}; }

void 禾川_抛出(const 禾川值& 失败值) {
  // The handler is copied first, so the call uses a consistent pair even if the handler replaces
  // the current one.
  const 禾川_异常处理器 h = 当前异常处理器;
  h.调用(h.上下文, 失败值);
  禾川_运行时报错并中止("异常处理器意外返回", 失败值);
}
