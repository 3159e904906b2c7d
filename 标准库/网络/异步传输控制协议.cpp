/*
 * Supplies only the module's initialisation function, which does nothing and holds no state.
 */
#include "标准库/网络/异步传输控制协议.hpp"

namespace 标准库::网络::异步传输控制协议 {

void 模块初始化() {}

}  // namespace 标准库::网络::异步传输控制协议
