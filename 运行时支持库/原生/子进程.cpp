#include "运行时支持库/原生/子进程.hpp"

#include "运行时支持库/原生/异常.hpp"

子进程结果 禾川_同步运行子进程并获取输出(const 字符串&, const 字符串*, std::size_t) {
  报错并中止("子进程执行失败");
}
