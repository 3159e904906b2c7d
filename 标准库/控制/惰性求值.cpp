#include "标准库/控制/惰性求值.hpp"

namespace 标准库::控制::惰性求值 {

void 模块初始化() {}

}  // namespace 标准库::控制::惰性求值
