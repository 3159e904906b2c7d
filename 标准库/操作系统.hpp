// 标准库/操作系统：只声明它的子模块。
#pragma once

#include "标准库/操作系统/命令行参数.hpp"
#include "标准库/操作系统/子进程.hpp"
#include "标准库/操作系统/文件系统.hpp"
#include "标准库/操作系统/时间.hpp"
#include "标准库/操作系统/环境变量.hpp"
#include "标准库/操作系统/系统名称.hpp"
#include "标准库/操作系统/路径.hpp"
#include "标准库/操作系统/进程.hpp"

namespace 标准库::操作系统 {

// Shares its name with the functions of the nested namespaces but is a separate function, so
// qualify the call.
void 模块初始化();

}  // namespace 标准库::操作系统
