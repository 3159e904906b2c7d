/*
 * Forwards an output-capturing run to the runtime, passing the arguments as pointer and count.
 */
#include "标准库/操作系统/子进程.hpp"

namespace 标准库::操作系统::子进程 {

void 模块初始化() {}

namespace 实现 {

子进程结果 获取输出(const 字符串& 程序, const std::vector<字符串>& 参数) {
  return 禾川_同步运行子进程并获取输出(程序, 参数.data(), 参数.size());
}

}  // namespace 实现

}  // namespace 标准库::操作系统::子进程
