// 试验程序：以第一个参数为操作名，对其余参数跑一次文件系统的库操作，把结果原样写到标准输出，
// 以状态 0 结束；应当致命中止的，标准输出上什么也没有。操作名或参数个数不对时状态 2。
//   读 / 读字节 路径        内容的全部字节
//   写 / 写字节 路径 内容   —
//   删 路径                 —
//   列 路径                 每个条目名后接换行
//   是文件夹 / 是普通文件 路径   "真" 或 "假"
//   时间 路径               修改时间的秒数
//   当前目录                当前工作目录
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "标准库/总集.hpp"

namespace {

namespace 文件系统 = 标准库::操作系统::文件系统;

// Writes by length, so zero bytes inside the text reach stdout too; the pipe test depends on that.
void 写出(const 字符串& s) { std::fwrite(s.数据(), 1, s.长度(), stdout); }
void 写出(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

using 操作 = std::function<void(const std::vector<字符串>&)>;

// Maps an operation name to the number of operands it takes and the action to run. The count
// leaves out the name itself. The table is built on the first call and then shared.
const std::map<std::string, std::pair<std::size_t, 操作>>& 操作表() {
  static const std::map<std::string, std::pair<std::size_t, 操作>> 表 = {
      {"读", {1, [](const auto& a) { 写出(文件系统::读文件(a[0])); }}},
      {"读字节", {1, [](const auto& a) { 写出(文件系统::读文件字节串(a[0])); }}},
      {"写", {2, [](const auto& a) { 文件系统::写文件(a[0], a[1]); }}},
      {"写字节", {2, [](const auto& a) { 文件系统::写文件字节串(a[0], a[1]); }}},
      {"删", {1, [](const auto& a) { 文件系统::删文件(a[0]); }}},
      {"列",
       {1,
        [](const auto& a) {
          for (const 字符串& 名 : 文件系统::读文件夹(a[0])) 写出(std::string(名.视图()) + "\n");
        }}},
      {"是文件夹", {1, [](const auto& a) { 写出(std::string(文件系统::其文件夹乎(a[0]) ? "真" : "假")); }}},
      {"是普通文件", {1, [](const auto& a) { 写出(std::string(文件系统::路径是普通文件(a[0]) ? "真" : "假")); }}},
      {"时间", {1, [](const auto& a) { 写出(std::to_string(文件系统::获得文件修改时间(a[0]))); }}},
      {"当前目录", {0, [](const auto&) { 写出(文件系统::获取当前路径()); }}},
  };
  return 表;
}

// Looks up the first argument, checks the operand count, runs the action and exits with 0. A fatal
// abort inside the action never gets back here, so the status seen by the parent is then the
// abort's.
void 体() {
  std::vector<字符串> 参 = 标准库::操作系统::命令行参数::获取参数();
  if (参.empty()) 禾川_退出进程(2);
  const auto 项 = 操作表().find(std::string(参[0].视图()));
  // The +1 stands for the operation name: 写 takes two operands, so 参 must hold three entries. The
  // end() test comes first because the iterator may not be dereferenced otherwise.
  if (项 == 操作表().end() || 参.size() != 项->second.first + 1) 禾川_退出进程(2);
  // Drops the name so that the actions find their first operand at a[0].
  参.erase(参.begin());
  项->second.second(参);
  std::fflush(stdout);
  禾川_退出进程(0);
}

constexpr 禾川_模块项 本[] = {{"文件系统_程序", &体}};
constexpr auto 表 = 标准库::总集::接模块表(本);

}  // namespace

禾川_定义程序(表)
