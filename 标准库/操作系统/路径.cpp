#include "标准库/操作系统/路径.hpp"

namespace 标准库::操作系统::路径 {

void 模块初始化() {}

}  // namespace 标准库::操作系统::路径
