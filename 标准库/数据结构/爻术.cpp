#include "标准库/数据结构/爻术.hpp"

namespace 标准库::数据结构::爻术 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::爻术
