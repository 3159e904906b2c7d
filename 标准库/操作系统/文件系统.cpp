/*
 * Forwards file, folder and path operations to runtime services, adding no state, checks or
 * caching of its own. The functions in 实现 are the ones the header wraps for curried use; 获取当前路径
 * stands outside because it takes no argument and 柯里化 requires at least one.
 */
#include "标准库/操作系统/文件系统.hpp"

namespace 标准库::操作系统::文件系统 {

void 模块初始化() {}

namespace 实现 {

字符串 读文件(const 字符串& 路径) { return 禾川_同步读取文件(路径); }

void 删文件(const 字符串& 路径) { 禾川_同步删除文件(路径); }

void 写文件(const 字符串& 路径, const 字符串& 内容) { 禾川_同步写入文件(路径, 内容); }

字节串 读文件字节串(const 字符串& 路径) { return 禾川_同步读取文件字节串(路径); }

void 写文件字节串(const 字符串& 路径, const 字节串& 内容) { 禾川_同步写入文件字节串(路径, 内容); }

std::vector<字符串> 读文件夹(const 字符串& 路径) { return 禾川_同步列出文件夹(路径); }

bool 路径是文件夹(const 字符串& 路径) { return 禾川_路径是文件夹(路径); }

bool 路径是普通文件(const 字符串& 路径) { return 禾川_路径是普通文件(路径); }

bool 路径存在(const 字符串& 路径) { return 禾川_路径存在(路径); }

std::int64_t 获得文件修改时间(const 字符串& 路径) { return 禾川_获取文件修改时间(路径); }

std::pair<std::int64_t, 字符串> 切换当前路径(const 字符串& 路径) { return 禾川_切换当前工作目录(路径); }

bool 路径可执行(const 字符串& 路径) { return 禾川_路径可执行(路径); }

std::pair<bool, 字符串> 查找可执行程序(const 字符串& 名字) { return 禾川_查找可执行程序(名字); }

}  // namespace 实现

字符串 获取当前路径() { return 禾川_获取当前工作目录(); }

}  // namespace 标准库::操作系统::文件系统
