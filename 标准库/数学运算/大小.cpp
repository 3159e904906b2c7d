#include "标准库/数学运算/大小.hpp"

namespace 标准库::数学运算::大小 {

void 模块初始化() {}

}  // namespace 标准库::数学运算::大小
