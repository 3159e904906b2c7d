#include "标准库/控制.hpp"

namespace 标准库::控制 {

void 模块初始化() {}

}  // namespace 标准库::控制
