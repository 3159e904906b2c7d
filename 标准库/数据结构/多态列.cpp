#include "标准库/数据结构/多态列.hpp"

namespace 标准库::数据结构::多态列 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::多态列
