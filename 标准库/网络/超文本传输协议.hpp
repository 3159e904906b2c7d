// 超文本传输协议：阻塞式 HTTP/1.1 客户端。
#pragma once

namespace 标准库::网络::超文本传输协议 {

void 模块初始化();

}  // namespace 标准库::网络::超文本传输协议
