#include "标准库/数据结构/函数操作.hpp"

namespace 标准库::数据结构::函数操作 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::函数操作
