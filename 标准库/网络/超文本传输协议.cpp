#include "标准库/网络/超文本传输协议.hpp"

namespace 标准库::网络::超文本传输协议 {

void 模块初始化() {}

}  // namespace 标准库::网络::超文本传输协议
