// 基准用：在标准输出上写 N 个字节（每次 1 MiB），作为被捕获的子进程。
//   子进程写手_程序 N
#include <cstdlib>
#include <string>
#include <vector>

#include "标准库/总集.hpp"

namespace {

// Writes the requested number of x bytes to standard output as repeated 1 MiB blocks followed by
// the remainder, so 2621440 gives two full blocks and a tail of 524288 bytes.
void 体() {
  const std::vector<字符串> 参 = 标准库::操作系统::命令行参数::获取参数();
  if (参.size() != 1) 标准库::操作系统::进程::退出(2);
  unsigned long long 余 = std::strtoull(参[0].c串(), nullptr, 10);
  constexpr std::size_t 块长 = std::size_t{1} << 20;
  const 字符串 块 = 字符串::复制(std::string(块长, 'x'));
  while (余 >= 块长) {
    标准库::输入输出::笔::原样打印(块);
    余 -= 块长;
  }
  if (余 > 0) 标准库::输入输出::笔::原样打印(字符串::复制(块.数据(), 余));
  标准库::操作系统::进程::退出(0);
}

constexpr 禾川_模块项 本[] = {{"子进程写手_程序", &体}};
constexpr auto 表 = 标准库::总集::接模块表(本);

}  // namespace

禾川_定义程序(表)
