#include "标准库/操作系统/命令行参数.hpp"

namespace 标准库::操作系统::命令行参数 {

void 模块初始化() {}

}  // namespace 标准库::操作系统::命令行参数
