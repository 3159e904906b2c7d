#include "标准库/禾川标准内核.hpp"

namespace 标准库::禾川标准内核 {

void 模块初始化() {}

}  // namespace 标准库::禾川标准内核
