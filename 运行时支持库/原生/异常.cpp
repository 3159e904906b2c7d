#include "运行时支持库/原生/异常.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void 全局报告入口(void*, const 禾川值& 失败值) { 全局异常处理器(失败值); }

禾川_异常处理器 当前异常处理器{&全局报告入口, nullptr};

// 续延异常表：下标为编号。用 malloc 管理，不依赖任何全局构造。
禾川_续延点* 续延异常表 = nullptr;
std::uint64_t 续延异常表大小 = 0;
std::int64_t 上个续延异常编号 = 0;

}  // namespace

禾川_异常处理器 禾川_获取当前异常处理器() { return 当前异常处理器; }
void 禾川_设置当前异常处理器(禾川_异常处理器 处理器) { 当前异常处理器 = 处理器; }

std::int64_t 禾川_获取下个续延异常编号() {
  const std::int64_t n = 上个续延异常编号 + 1;
  if (static_cast<std::uint64_t>(n) >= 续延异常表大小) {
    const std::uint64_t 新大小 = 续延异常表大小 == 0 ? 16 : 续延异常表大小 * 2;
    auto* 新表 = static_cast<禾川_续延点*>(std::realloc(续延异常表, 新大小 * sizeof(禾川_续延点)));
    if (新表 == nullptr) 报错并中止("无法扩大续延异常表");
    for (std::uint64_t i = 续延异常表大小; i < 新大小; ++i) 新表[i] = 禾川_续延点{};
    续延异常表 = 新表;
    续延异常表大小 = 新大小;
  }
  上个续延异常编号 = n;
  return n;
}

void 禾川_设置续延异常处理器(std::int64_t 编号, 禾川_续延点 点) {
  if (编号 <= 0 || 编号 > 上个续延异常编号) {
    禾川_运行时报错并中止("续延异常编号无效", 禾川值::整数(编号));
  }
  续延异常表[编号] = 点;
}

禾川_续延点 禾川_获取续延异常处理器(std::int64_t 编号) {
  if (编号 <= 0 || 编号 > 上个续延异常编号) {
    禾川_运行时报错并中止("续延异常编号无效", 禾川值::整数(编号));
  }
  return 续延异常表[编号];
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
  std::exit(1);
}

void 禾川_运行时报错并中止(const 字符串& 消息, const 禾川值& 值) {
  std::fprintf(stderr, "%s\n", 消息.c串());
  打印禾川值(值, 0);
  std::abort();
}

void 禾川_安装全局异常处理器() { 当前异常处理器 = 禾川_异常处理器{&全局报告入口, nullptr}; }

void 禾川_抛出(const 禾川值& 失败值) {
  const 禾川_异常处理器 h = 当前异常处理器;
  h.调用(h.上下文, 失败值);
  禾川_运行时报错并中止("异常处理器意外返回", 失败值);
}
