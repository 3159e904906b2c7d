// 启动测试用的小程序。做什么由环境变量 HC_试验 定（参数本身是受测之物）：
//   未设或 "参数"：一行程序名，再每个参数一行；
//   "空"：什么也不做，程序体返回（main 应以 0 结束，且全程无输出）；
//   "退出"：先往标准输出的缓冲里放一段不冲刷的文字、登记一个退出动作，再以第一个参数为状态退出；
//   "抛出"：程序体抛出一个普通的 C++ 异常。
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "标准库/总集.hpp"

namespace {

namespace 笔 = 标准库::输入输出::笔;
namespace 参数 = 标准库::操作系统::命令行参数;

// Goes to stderr, apart from the buffered stdout text, so the two can be observed separately.
void 退出动作() { std::fputs("[退出动作]", stderr); }

// The environment variable alone picks the branch; a value matching none of them does nothing.
void 体() {
  const auto [有, 试验] = 标准库::操作系统::环境变量::获取环境变量("HC_试验");
  if (!有 || 试验 == 字符串("参数")) {
    笔::打印行(参数::获取程序名());
    for (const 字符串& a : 参数::获取参数()) 笔::打印行(a);
  } else if (试验 == 字符串("空")) {
    return;
  } else if (试验 == 字符串("退出")) {
    std::atexit(退出动作);
    std::fputs("[缓冲里的输出]", stdout);  // 不冲刷：要由退出时的冲刷写出
    // at(0) throws when no argument was given, so this mode needs the status as its first
    // argument.
    标准库::操作系统::进程::退出(std::strtoll(参数::获取参数().at(0).c串(), nullptr, 10));
  } else if (试验 == 字符串("抛出")) {
    // Left unflushed here too, before an exception that 体 does not catch.
    std::fputs("[缓冲里的输出]", stdout);
    throw std::runtime_error("普通的 C++ 异常");
  }
}

constexpr 禾川_模块项 本[] = {{"试验/启动", &体}};
constexpr auto 表 = 标准库::总集::接模块表(本);

}  // namespace

禾川_定义程序(表)
