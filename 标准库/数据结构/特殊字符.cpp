#include "标准库/数据结构/特殊字符.hpp"

namespace 标准库::数据结构::特殊字符 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::特殊字符
