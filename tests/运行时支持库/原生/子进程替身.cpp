// 子进程替身：子进程测试用的一个普通 C++ 程序（不经库的启动），所以它看到的参数向量、
// 环境与描述符正是派生它的那一方给的。
//
// 每个参数是一条指令，依次执行；认不出的参数不理。没有参数时等于一条“报”。
//   出:N / 误:N        在标准输出 / 标准错误上写 N 个字节，第 i 个为 i % 256（含零字节）
//   出文:T / 误文:T    原样写文字 T
//   退:K               以状态 K 退出
//   信:S               以信号 S 杀死自己
//   报 / 报于:路径     把所见写到标准输出 / 文件里
// 报告是一串以零字节结尾的条目“键\t值”：参数（含第 0 个）、环境、目录、描述符（每个打开的号）、
// 输入（读标准输入的结果：文件尾、有数据、阻塞、错误:号）、标准输入/标准输出/标准错误
// （空设备、管道、关闭、其他）。
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "描述符种类.hpp"

// Acts on its arguments from left to right, so a test can script what the child process writes,
// how it ends and what it reports about itself. The report is built whole in memory by 报告 and then
// sent through 写全, the one routine that issues writes. An instruction that ends the process hides
// the ones after it, so 退 and 信 belong last.
extern char** environ;

namespace {

// A write may take part of the data, so the loop moves on by the accepted count. EINTR retries
// with nothing consumed; any other failure ends the process with status 99.
void 写全(int 描述符, const char* 字节, std::size_t 长度) {
  while (长度 > 0) {
    const ssize_t n = ::write(描述符, 字节, 长度);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(99);
    字节 += n;
    长度 -= static_cast<std::size_t>(n);
  }
}

void 写样式(int 描述符, unsigned long long 总数) {
  static char 块[65536];
  // The block size, 65536, is a multiple of 256, so the pattern runs on unbroken from block to
  // block. 70000 bytes go out as 65536 and then 4464.
  for (std::size_t i = 0; i < sizeof 块; ++i) 块[i] = static_cast<char>(i % 256);
  while (总数 > 0) {
    const std::size_t n = 总数 < sizeof 块 ? static_cast<std::size_t>(总数) : sizeof 块;
    写全(描述符, 块, n);
    总数 -= n;
  }
}

std::string 读输入() {
  pollfd 项{0, POLLIN, 0};
  // The two second limit turns an open but silent input into 阻塞 instead of a hang.
  const int n = ::poll(&项, 1, 2000);
  if (n == 0) return "阻塞";
  char c;
  const ssize_t k = ::read(0, &c, 1);
  if (k == 0) return "文件尾";
  if (k > 0) return "有数据";
  return "错误:" + std::to_string(errno);
}

std::string 报告(int argc, char** argv) {
  std::string r;
  auto 条 = [&](const char* 键, const std::string& 值) {
    r += 键;
    r += '\t';
    r += 值;
    r += '\0';
  };
  // 先数描述符：之后的步骤不会再开新的。
  const long 上限 = std::min(::sysconf(_SC_OPEN_MAX), 4096L);
  for (int fd = 0; fd < 上限; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) 条("描述符", std::to_string(fd));
  }
  条("标准输入", 种类(0));
  条("标准输出", 种类(1));
  条("标准错误", 种类(2));
  条("输入", 读输入());
  for (int i = 0; i < argc; ++i) 条("参数", argv[i]);
  for (char** e = environ; *e != nullptr; ++e) 条("环境", *e);
  char 目录[4096];
  条("目录", ::getcwd(目录, sizeof 目录) != nullptr ? 目录 : "?");
  return r;
}

bool 前缀(const char* s, const char* p, const char** 余) {
  const std::size_t n = std::strlen(p);
  if (std::strncmp(s, p, n) != 0) return false;
  *余 = s + n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    const std::string r = 报告(argc, argv);
    写全(1, r.data(), r.size());
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const char* 余 = nullptr;
    if (前缀(argv[i], "出:", &余)) {
      写样式(1, std::strtoull(余, nullptr, 10));
    } else if (前缀(argv[i], "误:", &余)) {
      写样式(2, std::strtoull(余, nullptr, 10));
    } else if (前缀(argv[i], "出文:", &余)) {
      写全(1, 余, std::strlen(余));
    } else if (前缀(argv[i], "误文:", &余)) {
      写全(2, 余, std::strlen(余));
    } else if (前缀(argv[i], "退:", &余)) {
      std::_Exit(std::atoi(余));
    } else if (前缀(argv[i], "信:", &余)) {
      // An ignored signal stays ignored across exec, so the default action is restored before
      // raising. Status 98 appears if the signal did not kill the process.
      const int 信号 = std::atoi(余);
      ::signal(信号, SIG_DFL);
      ::raise(信号);
      std::_Exit(98);
    } else if (std::strcmp(argv[i], "报") == 0) {
      const std::string r = 报告(argc, argv);
      写全(1, r.data(), r.size());
    } else if (前缀(argv[i], "报于:", &余)) {
      // Built before the file is opened, so the report file's own descriptor is not listed.
      const std::string r = 报告(argc, argv);
      const int fd = ::open(余, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return 97;
      写全(fd, r.data(), r.size());
      ::close(fd);
    }
  }
  return 0;
}
