#include "标准库/数据结构/列表搜索.hpp"

namespace 标准库::数据结构::列表搜索 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::列表搜索
