// 异步传输控制协议：以调度器任务运行的 TCP 操作。
#pragma once

namespace 标准库::网络::异步传输控制协议 {

void 模块初始化();

}  // namespace 标准库::网络::异步传输控制协议
