// 命令行参数：程序名与程序名之后的参数（性能分析标志已去掉）。
#pragma once

#include <vector>

#include "运行时支持库/原生/启动.hpp"
#include "运行时支持库/原生/字符串.hpp"

namespace 标准库::操作系统::命令行参数 {

// Its body is empty, so neither getter below depends on it having run first.
void 模块初始化();

// 参数向量的第 0 项，照进程收到的样子。
inline 字符串 获取程序名() { return 禾川_获取命令行程序名(); }
// 程序名之后的参数，按次序；没有时为空列表。
inline std::vector<字符串> 获取参数() { return 禾川_获取命令行参数(); }

}  // namespace 标准库::操作系统::命令行参数
