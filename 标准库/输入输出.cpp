#include "标准库/输入输出.hpp"

namespace 标准库::输入输出 {

void 模块初始化() {}

}  // namespace 标准库::输入输出
