// 文件系统：整文件读写与删除、文件夹列举、文件修改时间、当前工作目录，以及按 PATH 找可执行程序
// 与几个路径问题。每个操作都是一项运行时服务的薄包装，同步完成。
//
// 失败：除 `切换当前路径` 以结果报告失败外，失败都是致命中止（多先在标准错误上写一行点出路径），
// 捕捉不到。路径只到它的第一个零字节为止。文字写入写到内容的第一个零字节为止，字节串写入写全部；
// 两种写入都先建好各级父文件夹。多参数操作可一次给一个参数，也可一次给全。
//
// 线程：无状态；工作目录是进程级的，只在主线程上切换。
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "运行时支持库/原生/文件.hpp"
#include "运行时支持库/原生/字符串.hpp"
#include "标准库/数据结构/函数操作.hpp"

namespace 标准库::操作系统::文件系统 {

void 模块初始化();

namespace 实现 {
字符串 读文件(const 字符串& 路径);
void 删文件(const 字符串& 路径);
void 写文件(const 字符串& 路径, const 字符串& 内容);
字节串 读文件字节串(const 字符串& 路径);
void 写文件字节串(const 字符串& 路径, const 字节串& 内容);
std::vector<字符串> 读文件夹(const 字符串& 路径);
bool 路径是文件夹(const 字符串& 路径);
bool 路径是普通文件(const 字符串& 路径);
bool 路径存在(const 字符串& 路径);
std::int64_t 获得文件修改时间(const 字符串& 路径);
std::pair<std::int64_t, 字符串> 切换当前路径(const 字符串& 路径);
bool 路径可执行(const 字符串& 路径);
std::pair<bool, 字符串> 查找可执行程序(const 字符串& 名字);
}  // namespace 实现

using 数据结构::函数操作::柯里化;

// 整个文件作文字（含零字节）；大小报不出的（管道、/proc 的文件）也读到尾。
inline constexpr auto 读文件 = 柯里化<&实现::读文件>;
// 删去文件或空文件夹。
inline constexpr auto 删文件 = 柯里化<&实现::删文件>;
// 路径，内容：建立或替换文件，写到内容的第一个零字节为止。
inline constexpr auto 写文件 = 柯里化<&实现::写文件>;
// 整个文件作字节串。
inline constexpr auto 读文件字节串 = 柯里化<&实现::读文件字节串>;
// 路径，字节串：建立或替换文件，写入全部字节。
inline constexpr auto 写文件字节串 = 柯里化<&实现::写文件字节串>;
// 读文件 的第二个名字。
inline constexpr auto 读 = 读文件;
// 条目名依系统给出的次序，含 "." 与 ".."。
inline constexpr auto 读文件夹 = 柯里化<&实现::读文件夹>;
// 路径是文件夹 的第二个名字；路径不存在即致命中止。
inline constexpr auto 其文件夹乎 = 柯里化<&实现::路径是文件夹>;
inline constexpr auto 路径是文件夹 = 其文件夹乎;
// 路径不存在即致命中止。
inline constexpr auto 路径是普通文件 = 柯里化<&实现::路径是普通文件>;
// 悬空的符号链接算不存在。
inline constexpr auto 路径存在 = 柯里化<&实现::路径存在>;
// 修改时间，自 Unix 纪元起的整秒。
inline constexpr auto 获得文件修改时间 = 柯里化<&实现::获得文件修改时间>;
// 当前工作目录。
字符串 获取当前路径();
// (0, "") 为成功；失败为 (错误号, 说明)，工作目录不变。
inline constexpr auto 切换当前路径 = 柯里化<&实现::切换当前路径>;
// 是普通文件且可执行。
inline constexpr auto 路径可执行 = 柯里化<&实现::路径可执行>;
// (找到与否, 路径)；名字含 '/' 不在 PATH 上找，PATH 的空项即当前目录。
inline constexpr auto 查找可执行程序 = 柯里化<&实现::查找可执行程序>;

}  // namespace 标准库::操作系统::文件系统
