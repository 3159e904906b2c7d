#include "标准库/数据结构/可选值.hpp"

namespace 标准库::数据结构::可选值 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::可选值
