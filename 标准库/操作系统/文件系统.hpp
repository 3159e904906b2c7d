// 文件系统：整文件读写、文件夹列举、文件时间与工作目录。
#pragma once

namespace 标准库::操作系统::文件系统 {

void 模块初始化();

}  // namespace 标准库::操作系统::文件系统
