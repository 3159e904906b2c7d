#include "标准库/数据结构/字符流术.hpp"

namespace 标准库::数据结构::字符流术 {

void 模块初始化() {}

}  // namespace 标准库::数据结构::字符流术
