#include "标准库/语言核心.hpp"

namespace 标准库::语言核心 {

void 模块初始化() {}

}  // namespace 标准库::语言核心
