// 试验程序：以给定方式跑一个子进程，供测试检查致命中止、消息与状态。
//   子进程服务_程序 [-忽略子信号] [-闭零一] [-参数数:N] 方式 程序 参数…
// 方式：捕获（子进程的标准输出原样写到标准输出、错误输出写到标准错误，成功则状态 0，否则 3）、
// 丢弃、传递、继承（在标准输出上写“结果=…”）。
// -忽略子信号：先把 SIGCHLD 设为忽略，子进程自动回收，等待因此失败；
// -闭零一：先关掉本进程的描述符 0 与 1，捕获的标准输出改写到标准错误；
// -参数数:N：不给参数数组，只报 N 个参数（测上限）。
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "标准库/总集.hpp"

namespace {

// Runs one child in the mode named on the command line and turns the outcome into text and an exit
// status. 体 takes the leading options, then the mode and the program, and hands the rest to the
// matching runtime call. Capture ends with 0 or 3; the other modes print their result and end with
// 0, so there the child's status is found in the text.
void 体() {
  std::vector<字符串> 参 = 禾川_获取命令行参数();
  std::size_t i = 0;
  bool 闭零一 = false;
  bool 假参数数 = false;
  std::size_t 参数数 = 0;
  // Stops at the first argument without a dash, so options must come before the mode, and dashed
  // arguments after the program reach the child.
  for (; i < 参.size() && 参[i].视图().starts_with("-"); ++i) {
    const std::string_view 项 = 参[i].视图();
    if (项 == "-忽略子信号") ::signal(SIGCHLD, SIG_IGN);
    if (项 == "-闭零一") 闭零一 = true;
    if (项.starts_with("-参数数:")) {
      假参数数 = true;
      参数数 = std::strtoull(std::string(项.substr(std::strlen("-参数数:"))).c_str(), nullptr, 10);
    }
  }
  if (参.size() < i + 2) std::exit(90);
  if (闭零一) {
    ::close(0);
    ::close(1);
  }
  const std::string_view 方式 = 参[i].视图();
  const 字符串 程序 = 参[i + 1];
  const std::vector<字符串> 余(参.begin() + static_cast<std::ptrdiff_t>(i + 2), 参.end());
  const 字符串* 数组 = 假参数数 ? nullptr : 余.data();
  const std::size_t 数 = 假参数数 ? 参数数 : 余.size();
  if (方式 == "捕获") {
    const 子进程结果 r = 禾川_同步运行子进程并获取输出(程序, 数组, 数);
    std::fwrite(r.标准输出.数据(), 1, r.标准输出.长度(), 闭零一 ? stderr : stdout);
    std::fflush(stdout);
    std::fwrite(r.错误输出.数据(), 1, r.错误输出.长度(), stderr);
    std::exit(r.成功 ? 0 : 3);
  }
  // Stays -1 when the mode matches none of the names, and is printed as such.
  long long 结果 = -1;
  if (方式 == "丢弃") 结果 = 禾川_同步运行子进程(程序, 数组, 数) ? 1 : 0;
  if (方式 == "传递") 结果 = 禾川_同步运行子进程并传递输出(程序, 数组, 数);
  if (方式 == "继承") 结果 = 禾川_同步运行子进程并继承标准流(程序, 数组, 数);
  std::printf("结果=%lld\n", 结果);
  std::exit(0);
}

constexpr 禾川_模块项 本[] = {{"子进程服务_程序", &体}};
constexpr auto 表 = 标准库::总集::接模块表(本);

}  // namespace

禾川_定义程序(表)
