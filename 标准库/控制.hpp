// 标准库/控制：只声明它的子模块。
#pragma once

#include "标准库/控制/异步.hpp"
#include "标准库/控制/惰性求值.hpp"

namespace 标准库::控制 {

void 模块初始化();

}  // namespace 标准库::控制
