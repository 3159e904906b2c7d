// 基准用：以库的 获取输出 跑给定的命令，在标准输出上写“标准输出字节数 错误输出字节数 成功”。
//   子进程捕获_程序 程序 参数…
#include <cstdio>
#include <vector>

#include "标准库/总集.hpp"

namespace {

// Runs the first argument as a program with the rest as its arguments, then prints the lengths of
// both captured streams and 1 or 0 for success.
void 体() {
  const std::vector<字符串> 参 = 标准库::操作系统::命令行参数::获取参数();
  if (参.empty()) 标准库::操作系统::进程::退出(2);
  const std::vector<字符串> 余(参.begin() + 1, 参.end());
  const auto 结果 = 标准库::操作系统::子进程::获取输出(参[0], 余);
  std::printf("%zu %zu %d\n", 结果.标准输出.长度(), 结果.错误输出.长度(), 结果.成功 ? 1 : 0);
  std::fflush(stdout);
  标准库::操作系统::进程::退出(0);
}

constexpr 禾川_模块项 本[] = {{"子进程捕获_程序", &体}};
constexpr auto 表 = 标准库::总集::接模块表(本);

}  // namespace

禾川_定义程序(表)
