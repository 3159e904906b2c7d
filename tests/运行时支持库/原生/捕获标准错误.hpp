// 测试用：在本进程里把描述符 2 暂时接到一个临时文件上，跑一段代码，取回它写到标准错误的字节。
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace 测试支持 {

// Flushes stderr before the switch, so earlier text goes to its old destination, and again before
// descriptor 2 is restored, so what 做 wrote lands in the temporary file that is then read back.
template <class F>
std::string 捕获标准错误(F&& 做) {
  std::fflush(stderr);
  std::FILE* 临时 = std::tmpfile();
  const int 原 = ::dup(2);
  ::dup2(::fileno(临时), 2);
  做();
  std::fflush(stderr);
  ::dup2(原, 2);
  ::close(原);
  std::string 所得;
  std::rewind(临时);
  char 块[4096];
  for (std::size_t n; (n = std::fread(块, 1, sizeof 块, 临时)) > 0;) 所得.append(块, n);
  std::fclose(临时);
  return 所得;
}

}  // namespace 测试支持
