// 异步：单线程协作式任务调度器。
#pragma once

namespace 标准库::控制::异步 {

void 模块初始化();

}  // namespace 标准库::控制::异步
