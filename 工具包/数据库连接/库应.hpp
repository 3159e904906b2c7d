// 库应：数据库客户端跑一次的结果，工具包每个数据库操作都返回它。它就是那次运行的
// 子进程结果，原样不动：成功（正常退出且状态为 0）、客户端的标准输出、客户端的错误输出，
// 字节照来时的样子，不剪、不解码、不拆行。
#pragma once

#include "标准库/操作系统/子进程.hpp"
#include "运行时支持库/原生/字符串.hpp"

namespace 工具包::数据库连接::库应 {

void 模块初始化();

using 库应 = 标准库::操作系统::子进程::子进程结果;

inline bool 库应成乎(const 库应& 应) { return 应.成功; }
// The reference points into 应 and is valid only while that result lives; copy the string to keep
// it longer.
inline const 字符串& 库应所得(const 库应& 应) { return 应.标准输出; }
inline const 字符串& 库应所误(const 库应& 应) { return 应.错误输出; }

}  // namespace 工具包::数据库连接::库应
