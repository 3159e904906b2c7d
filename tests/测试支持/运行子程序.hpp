// 测试用：把一个程序作为子进程跑起来，喂它标准输入，收齐两路输出与结束状态。
// 测试自己用 POSIX 接口实现，不依赖被测的子进程库。
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace 测试支持 {

struct 子程序结果 {
  int 退出码 = -1;  // 正常退出时的状态；被信号结束时为 -1
  int 信号 = 0;     // 结束它的信号；正常退出为 0
  std::string 标准输出;
  std::string 错误输出;
};

struct 子程序选项 {
  std::string 标准输入;                                  // 写给子进程后关闭
  std::map<std::string, std::optional<std::string>> 环境;  // 值为空即删除该变量
  std::string 工作目录;                                  // 空为当前目录
  int 超时秒数 = 60;                                     // 超时即杀掉子进程，测试失败
};

// 参数表的第 0 项是要跑的文件（含斜杠按路径，否则在 PATH 上找）。
子程序结果 运行子程序(const std::vector<std::string>& 参数, const 子程序选项& 选项 = {});

// 测试小程序（tests 里的 *_程序.cpp）的完整路径。
std::string 试验程序(const std::string& 名字);
// 被测的 hc数据库。
std::string 主程序();
// 含 3.42 以上 sqlite3 的目录（可能为空：用 PATH 上的）。
std::string sqlite3目录();

}  // namespace 测试支持
