#include "标准库/数学运算/具体列.hpp"

namespace 标准库::数学运算::具体列 {

void 模块初始化() {}

}  // namespace 标准库::数学运算::具体列
