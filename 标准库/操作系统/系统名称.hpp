// 系统名称：程序为哪个操作系统构建。三者都是构建时定下的常量，至多一个为真。
#pragma once

#include "运行时支持库/原生/启动.hpp"

namespace 标准库::操作系统::系统名称 {

void 模块初始化();

// These are functions, not macros, so a platform-specific branch chosen through them must still
// compile on the other platforms.
inline bool 当前系统是微软Windows() { return 禾川_运行于Windows(); }
inline bool 当前系统是苹果MacOS() { return 禾川_运行于MacOS(); }
inline bool 当前系统是Linux() { return 禾川_运行于Linux(); }

}  // namespace 标准库::操作系统::系统名称
