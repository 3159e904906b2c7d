// 路径：路径名的文字运算。
#pragma once

namespace 标准库::操作系统::路径 {

void 模块初始化();

}  // namespace 标准库::操作系统::路径
