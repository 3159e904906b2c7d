#include "标准库/语言核心/续延.hpp"

namespace 标准库::语言核心::续延 {

void 模块初始化() {}

}  // namespace 标准库::语言核心::续延
