#include "标准库/操作系统/环境变量.hpp"

namespace 标准库::操作系统::环境变量 {

void 模块初始化() {}

}  // namespace 标准库::操作系统::环境变量
