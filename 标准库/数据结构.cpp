#include "标准库/数据结构.hpp"

namespace 标准库::数据结构 {

void 模块初始化() {}

}  // namespace 标准库::数据结构
