#include "标准库/语言核心/内建类型.hpp"

namespace 标准库::语言核心::内建类型 {

void 模块初始化() {}

}  // namespace 标准库::语言核心::内建类型
