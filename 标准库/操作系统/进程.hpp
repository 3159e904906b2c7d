// 进程：以状态结束进程。经系统的 exit：两路标准流被冲刷，退出动作（如终端还原）照常运行，
// 父进程看到状态的低八位。
#pragma once

#include <cstdint>

#include "运行时支持库/原生/启动.hpp"

namespace 标准库::操作系统::进程 {

void 模块初始化();

[[noreturn]] inline void 退出(std::int64_t 状态) { 禾川_退出进程(状态); }

}  // namespace 标准库::操作系统::进程
