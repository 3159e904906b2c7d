#include "标准库/语言核心/不安全.hpp"

namespace 标准库::语言核心::不安全 {

void 模块初始化() {}

}  // namespace 标准库::语言核心::不安全
