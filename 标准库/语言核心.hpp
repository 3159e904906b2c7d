// 标准库/语言核心：只声明它的子模块。
#pragma once

#include "标准库/语言核心/不安全.hpp"
#include "标准库/语言核心/内建类型.hpp"
#include "标准库/语言核心/动态分类.hpp"
#include "标准库/语言核心/异常.hpp"
#include "标准库/语言核心/引用.hpp"
#include "标准库/语言核心/续延.hpp"

namespace 标准库::语言核心 {

// The definition has an empty body, so calling it has no effect.
void 模块初始化();

}  // namespace 标准库::语言核心
