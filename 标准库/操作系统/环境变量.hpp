// 环境变量：按名读进程环境。
#pragma once

#include <utility>

#include "运行时支持库/原生/启动.hpp"
#include "运行时支持库/原生/字符串.hpp"

namespace 标准库::操作系统::环境变量 {

void 模块初始化();

// (已设置, 值)：未设置为 (false, "")；设置为空的为 (true, "")。
inline std::pair<bool, 字符串> 获取环境变量(const 字符串& 名) { return 禾川_获取环境变量(名); }

}  // namespace 标准库::操作系统::环境变量
