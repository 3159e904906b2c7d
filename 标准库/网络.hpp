// 标准库/网络：只声明它的子模块。
#pragma once

#include "标准库/网络/传输控制协议.hpp"
#include "标准库/网络/异步传输控制协议.hpp"
#include "标准库/网络/超文本传输协议.hpp"

namespace 标准库::网络 {

// Its body is empty, so calling it opens no socket.
void 模块初始化();

}  // namespace 标准库::网络
