// 字节串：与字符串同一表示的字节序列（见运行时的 `字节串`）。
#pragma once

namespace 标准库::数据结构::字节串 {

void 模块初始化();

}  // namespace 标准库::数据结构::字节串
