#include "标准库/网络.hpp"

namespace 标准库::网络 {

void 模块初始化() {}

}  // namespace 标准库::网络
