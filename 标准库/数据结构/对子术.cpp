#include "标准库/数据结构/对子术.hpp"

namespace 标准库::数据结构::对子术 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::对子术
