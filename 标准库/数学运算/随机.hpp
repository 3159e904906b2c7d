// 随机：取随机数。种子在启动时以当前秒数播下（见运行时启动）。
#pragma once

namespace 标准库::数学运算::随机 {

void 模块初始化();

}  // namespace 标准库::数学运算::随机
