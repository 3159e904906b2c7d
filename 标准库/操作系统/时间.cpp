#include "标准库/操作系统/时间.hpp"

namespace 标准库::操作系统::时间 {

void 模块初始化() {}

}  // namespace 标准库::操作系统::时间
