#include "标准库/数据结构/字节串.hpp"

namespace 标准库::数据结构::字节串 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::字节串
