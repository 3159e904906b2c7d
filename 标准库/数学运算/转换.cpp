#include "标准库/数学运算/转换.hpp"

namespace 标准库::数学运算::转换 {

void 模块初始化() {}

}  // namespace 标准库::数学运算::转换
