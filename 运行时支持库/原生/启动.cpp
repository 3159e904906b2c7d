/*
 * Prepares the process at start and answers questions about its surroundings. 禾川_准备运行时 filters
 * argv and records the result in two globals, which the program name and argument readers use.
 * Until it has run, the count is 0 and those readers return empty results.
 */
#include "运行时支持库/原生/启动.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "运行时支持库/原生/异常.hpp"

std::int64_t 全局参数数量 = 0;
char** 全局参数值 = nullptr;

namespace {

bool 是性能分析标志(const char* 参数) {
  // Compares only the flag's own length, so an argument that continues after the flag matches too.
  return std::strncmp(参数, 禾川_性能分析标志, sizeof(禾川_性能分析标志) - 1) == 0;
}

}  // namespace

void 禾川_准备运行时(int 参数数量, char** 参数值) {
  // 1. 就地去掉性能分析标志：程序名留在首位，其余保持次序。
  int 留下 = 参数数量 > 0 ? 1 : 0;
  for (int i = 1; i < 参数数量; ++i) {
    // With {p, flag, a} the write index ends at 2 and the array becomes {p, a, null}.
    if (!是性能分析标志(参数值[i])) 参数值[留下++] = 参数值[i];
  }
  if (参数数量 > 0) 参数值[留下] = nullptr;
  全局参数数量 = 留下;
  全局参数值 = 参数值;
  // 2、5. 托管内存与运行时栈：C++ 的值各有其主，无须设置。
  // 3. 未捕捉失败的报告作为第一个处理器。
  禾川_安装全局异常处理器();
  // 4. 随机数种子。
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void 禾川_初始化模块(std::span<const 禾川_模块项> 模块表) {
  for (const 禾川_模块项& 项 : 模块表) {
    if (项.初始化 != nullptr) 项.初始化();
  }
}

字符串 禾川_获取命令行程序名() {
  return 全局参数数量 > 0 ? 字符串::复制C串(全局参数值[0]) : 字符串();
}

std::vector<字符串> 禾川_获取命令行参数() {
  std::vector<字符串> 参数;
  for (std::int64_t i = 1; i < 全局参数数量; ++i) 参数.push_back(字符串::复制C串(全局参数值[i]));
  return 参数;
}

std::pair<bool, 字符串> 禾川_获取环境变量(const 字符串& 名) {
  const char* 值 = std::getenv(名.c串());
  if (值 == nullptr) return {false, 字符串()};
  return {true, 字符串::复制C串(值)};
}

bool 禾川_运行于Windows() {
#if defined(_WIN32)
  return true;
#else
  return false;
#endif
}

bool 禾川_运行于MacOS() {
#if defined(__APPLE__)
  return true;
#else
  return false;
#endif
}

bool 禾川_运行于Linux() {
#if defined(__linux__)
  return true;
#else
  return false;
#endif
}

void 禾川_退出进程(std::int64_t 状态) { std::exit(static_cast<int>(状态)); }
