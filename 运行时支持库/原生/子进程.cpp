/*
 * Runs a child process and waits for it, with four ways to treat its output: capture it, discard
 * it, pass it through, or inherit all standard streams. Each entry builds an argument vector,
 * spawns with posix_spawnp, frees the vector, and reaps the child with 等待子进程. The capturing form
 * also drains two pipes before it waits. Spawn failures are written to standard error; the
 * capturing form then aborts, while the others return a failure value.
 */
#include "运行时支持库/原生/子进程.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "运行时支持库/原生/异常.hpp"
#include "运行时支持库/原生/系统调用.hpp"

extern char** environ;

namespace {

static_assert(sizeof(char*) == 8 && sizeof(std::size_t) == 8, "参数个数上限按 64 位算");

// 参数个数达到它，(个数 + 2) 个指针的字节数就放不进 64 位。
constexpr std::size_t 参数个数上限 = (std::size_t{1} << 61) - 2;
// 每次读都用栈上这么大的一块。
constexpr std::size_t 读块大小 = 16384;

// 参数向量：[程序, 参数…, 空指针]。指针指向各字符串自己的字节（都以零结尾），不复制；
// 向量本身由 malloc 分配，派生之后立即释放。
char** 造参数向量(const 字符串& 程序, const 字符串* 参数, std::size_t 数量) {
  // At the limit, 2^61 - 2 arguments plus 2 make 2^61 pointers of 8 bytes, or 2^64 bytes, which
  // would wrap to 0 in the multiplication below.
  if (数量 >= 参数个数上限) 报错并中止("子进程参数过多");
  auto** 向量 = static_cast<char**>(std::malloc((数量 + 2) * sizeof(char*)));
  if (向量 == nullptr) 报错并中止("无法分配子进程参数数组");
  向量[0] = const_cast<char*>(程序.c串());
  for (std::size_t i = 0; i < 数量; ++i) 向量[i + 1] = const_cast<char*>(参数[i].c串());
  向量[数量 + 1] = nullptr;
  return 向量;
}

void 关闭(int& 描述符) {
  if (描述符 != -1) ::close(描述符);
  // The -1 marks it as closed, so a second call does nothing and cannot close a number that has
  // since been reused.
  描述符 = -1;
}

// 本进程的标准描述符若有关着的，pipe 会把管道端放到 0–2 上，子进程那边的文件动作就会把它
// 连同刚接好的标准流一起关掉。挪到 3 以上（新描述符执行时关闭）。
int 挪离标准描述符(int& 描述符) {
  if (描述符 > 2) return 0;
  const int 新 = ::fcntl(描述符, F_DUPFD_CLOEXEC, 3);
  if (新 == -1) return errno;
  ::close(描述符);
  描述符 = 新;
  return 0;
}

// 捕获管道：[读端, 写端]，两端执行时关闭，读端非阻塞，写端保持阻塞。
// 失败返回错误号，两端都已关闭并置 -1；成功返回 0。
int 创建捕获管道(int 管道[2]) {
  if (::pipe(管道) != 0) {
    // Saved before anything else can change errno. The ends are set to -1 so that later cleanup
    // skips them.
    const int 错 = errno;
    管道[0] = 管道[1] = -1;
    return 错;
  }
  // Moving comes before the flags, because it may replace the descriptor by a new one. Each later
  // step is skipped after a failure, and both ends are then closed together.
  int 错 = 挪离标准描述符(管道[0]);
  if (错 == 0) 错 = 挪离标准描述符(管道[1]);
  if (错 == 0) 错 = 禾川_设为执行时关闭(管道[0]);
  if (错 == 0) 错 = 禾川_设为执行时关闭(管道[1]);
  if (错 == 0) 错 = 禾川_设为非阻塞(管道[0]);
  if (错 != 0) {
    关闭(管道[0]);
    关闭(管道[1]);
  }
  return 错;
}

// 捕获方式的文件动作：0 接 /dev/null；1、2 接两根管道的写端，子进程里不留任何管道端。
int 加捕获动作(posix_spawn_file_actions_t* 动作, const int 出[2], const int 误[2]) {
  int 错 = ::posix_spawn_file_actions_addopen(动作, 0, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 does not carry close-on-exec, so descriptor 1 stays open in the new
  // program while the original pipe ends go away.
  if (错 == 0) 错 = ::posix_spawn_file_actions_adddup2(动作, 出[1], 1);
  if (错 == 0) 错 = ::posix_spawn_file_actions_addclose(动作, 出[0]);
  // If the write end were already descriptor 1, closing it would remove the stream just attached.
  if (错 == 0 && 出[1] != 1) 错 = ::posix_spawn_file_actions_addclose(动作, 出[1]);
  if (错 == 0) 错 = ::posix_spawn_file_actions_adddup2(动作, 误[1], 2);
  if (错 == 0) 错 = ::posix_spawn_file_actions_addclose(动作, 误[0]);
  if (错 == 0 && 误[1] != 2) 错 = ::posix_spawn_file_actions_addclose(动作, 误[1]);
  return 错;
}

// 丢弃方式的文件动作：0 读、1 与 2 写，都接 /dev/null。
int 加丢弃动作(posix_spawn_file_actions_t* 动作) {
  int 错 = ::posix_spawn_file_actions_addopen(动作, 0, "/dev/null", O_RDONLY, 0);
  if (错 == 0) 错 = ::posix_spawn_file_actions_addopen(动作, 1, "/dev/null", O_WRONLY, 0);
  if (错 == 0) 错 = ::posix_spawn_file_actions_addopen(动作, 2, "/dev/null", O_WRONLY, 0);
  return 错;
}

// 派生子进程。捕获方式给出两根管道的读端，丢弃方式两者都是 -1。
// 返回 0 或错误号；失败时两个读端都是 -1，本函数造的描述符都已关闭。
int 派生进程(const char* 程序, char* const* 向量, bool 捕获, pid_t* 子, int* 出读, int* 误读) {
  *出读 = -1;
  *误读 = -1;
  // Starting at -1 lets the discarding form run the same cleanup below without closing anything.
  int 出[2] = {-1, -1};
  int 误[2] = {-1, -1};
  if (捕获) {
    int 错 = 创建捕获管道(出);
    if (错 == 0) {
      错 = 创建捕获管道(误);
      // The second call has already cleaned up its own pipe, so only the first one is left to
      // close.
      if (错 != 0) {
        关闭(出[0]);
        关闭(出[1]);
      }
    }
    if (错 != 0) return 错;
  }
  posix_spawn_file_actions_t 动作;
  int 错 = ::posix_spawn_file_actions_init(&动作);
  if (错 == 0) {
    错 = 捕获 ? 加捕获动作(&动作, 出, 误) : 加丢弃动作(&动作);
    // Searches PATH when the name has no slash, and passes on this process's environment.
    if (错 == 0) 错 = ::posix_spawnp(子, 程序, &动作, nullptr, 向量, environ);
    ::posix_spawn_file_actions_destroy(&动作);
  }
  // The parent must drop its write ends whether or not the spawn worked. If it kept them, reading
  // would never reach end of file, even after the child had exited.
  关闭(出[1]);
  关闭(误[1]);
  if (错 != 0) {
    关闭(出[0]);
    关闭(误[0]);
    return 错;
  }
  *出读 = 出[0];
  *误读 = 误[0];
  return 0;
}

void 报派生失败(const 字符串& 程序, int 错) {
  std::fprintf(stderr, "派生子进程失败： %s: %s\n", 程序.c串(), std::strerror(错));
  std::fflush(stderr);
}

void 报等待失败(int 错) {
  std::fprintf(stderr, "等待子进程失败： %s\n", std::strerror(错));
  std::fflush(stderr);
}

// 等子进程结束；返回 0 或 waitpid 的错误号。
int 等待子进程(pid_t 子, int* 状态) {
  if (禾川_重试中断([&] { return ::waitpid(子, 状态, 0); }) == -1) return errno;
  return 0;
}

// Death by a signal counts as failure, just like a nonzero exit status.
bool 正常退出且为零(int 状态) { return WIFEXITED(状态) && WEXITSTATUS(状态) == 0; }

// 正常退出为退出状态（0–255），被信号结束为 128 + 信号号。
std::int64_t 状态码(int 状态) {
  // A child killed by signal 9 gives 137, the convention shells use.
  if (WIFSIGNALED(状态)) return 128 + WTERMSIG(状态);
  return WEXITSTATUS(状态);
}

// 把一路读到会阻塞为止，读到的字节追加进缓冲；到文件尾就关掉读端（置 -1）。
// 返回 0 或失败的错误号（缓冲长不上去为 ENOMEM）。
int 读到阻塞(int& 描述符, 字节缓冲& 缓冲, char (&块)[读块大小]) {
  for (;;) {
    const ssize_t n = 禾川_重试中断([&] { return ::read(描述符, 块, sizeof 块); });
    if (n > 0) {
      // The descriptor stays open on this path; 排空两路 closes it after its loop.
      if (!缓冲.追加(块, static_cast<std::size_t>(n))) return ENOMEM;
      continue;
    }
    if (n == 0) {
      关闭(描述符);
      return 0;
    }
    const int 错 = errno;
    // The pipe is empty but not finished. It stays open, and the next poll waits for more.
    if (错 == EAGAIN || 错 == EWOULDBLOCK) return 0;
    return 错;
  }
}

// 一个 poll 循环同时排空两根管道，直到两路都到文件尾。返回 0 或失败的错误号；
// 返回时两个读端都已关闭。
int 排空两路(int 出读, int 误读, 字节缓冲& 出, 字节缓冲& 误) {
  // Both pipes are watched together because a child blocked on one full pipe would never finish
  // the other. When 读到阻塞 reaches end of file it sets fd to -1 here, and poll ignores negative
  // descriptors.
  pollfd 项[2] = {{出读, POLLIN, 0}, {误读, POLLIN, 0}};
  字节缓冲* 去处[2] = {&出, &误};
  char 块[读块大小];
  int 错 = 0;
  while (错 == 0 && (项[0].fd != -1 || 项[1].fd != -1)) {
    if (禾川_重试中断([&] { return ::poll(项, 2, -1); }) == -1) {
      错 = errno;
      break;
    }
    for (int i = 0; i < 2 && 错 == 0; ++i) {
      if (项[i].fd == -1 || 项[i].revents == 0) continue;
      if ((项[i].revents & POLLNVAL) != 0) {
        错 = EBADF;
      } else if ((项[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        // A hang-up is handled by reading too, since bytes may still be in the pipe. The read that
        // finally returns 0 closes this side.
        错 = 读到阻塞(项[i].fd, *去处[i], 块);
      }
    }
  }
  关闭(项[0].fd);
  关闭(项[1].fd);
  return 错;
}

}  // namespace

子进程结果 禾川_同步运行子进程并获取输出(const 字符串& 程序, const 字符串* 参数, std::size_t 参数数量) {
  char** 向量 = 造参数向量(程序, 参数, 参数数量);
  // 捕获缓冲从空开始，首次追加才分配；结束时不复制地变成字符串。
  字节缓冲 出;
  字节缓冲 误;
  pid_t 子 = -1;
  int 出读 = -1;
  int 误读 = -1;
  const int 派生错 = 派生进程(程序.c串(), 向量, true, &子, &出读, &误读);
  std::free(向量);
  if (派生错 != 0) {
    报派生失败(程序, 派生错);
    报错并中止("派生子进程失败");
  }
  // Must come before the wait: a child stuck writing to a full pipe could not exit, and both sides
  // would block. The wait follows even after a drain error, so the child is still reaped.
  const int 排空错 = 排空两路(出读, 误读, 出, 误);
  int 状态 = 0;
  const int 等待错 = 等待子进程(子, &状态);
  if (排空错 != 0 || 等待错 != 0) {
    // A drain error is named in preference to a wait error when both occurred.
    std::fprintf(stderr, "子进程输入输出失败： %s\n", std::strerror(排空错 != 0 ? 排空错 : 等待错));
    std::fflush(stderr);
    出 = 字节缓冲();
    误 = 字节缓冲();
    报错并中止("子进程执行失败");
  }
  字符串 标准输出 = 出.成字符串();
  字符串 错误输出 = 误.成字符串();
  return 子进程结果{正常退出且为零(状态), std::move(标准输出), std::move(错误输出)};
}

bool 禾川_同步运行子进程(const 字符串& 程序, const 字符串* 参数, std::size_t 参数数量) {
  char** 向量 = 造参数向量(程序, 参数, 参数数量);
  pid_t 子 = -1;
  int 出读 = -1;
  int 误读 = -1;
  const int 派生错 = 派生进程(程序.c串(), 向量, false, &子, &出读, &误读);
  std::free(向量);
  if (派生错 != 0) {
    报派生失败(程序, 派生错);
    // False covers a failed spawn as well as a nonzero exit; the line on standard error is what
    // tells them apart.
    return false;
  }
  int 状态 = 0;
  if (const int 错 = 等待子进程(子, &状态); 错 != 0) {
    报等待失败(错);
    return false;
  }
  return 正常退出且为零(状态);
}

std::int64_t 禾川_同步运行子进程并传递输出(const 字符串& 程序, const 字符串* 参数, std::size_t 参数数量) {
  char** 向量 = 造参数向量(程序, 参数, 参数数量);
  pid_t 子 = -1;
  posix_spawn_file_actions_t 动作;
  int 错 = ::posix_spawn_file_actions_init(&动作);
  if (错 == 0) {
    // Only standard input is replaced. Descriptors 1 and 2 are inherited, so the child's output
    // goes straight to this process's own streams.
    错 = ::posix_spawn_file_actions_addopen(&动作, 0, "/dev/null", O_RDONLY, 0);
    if (错 == 0) 错 = ::posix_spawnp(&子, 程序.c串(), &动作, nullptr, 向量, environ);
    ::posix_spawn_file_actions_destroy(&动作);
  }
  std::free(向量);
  if (错 != 0) {
    报派生失败(程序, 错);
    // The errno is returned as it is and can equal a child's exit status; for example 2 may be
    // ENOENT or a child that exited with 2.
    return 错;
  }
  int 状态 = 0;
  if (const int 等待错 = 等待子进程(子, &状态); 等待错 != 0) {
    报等待失败(等待错);
    return 等待错;
  }
  return 状态码(状态);
}

std::int64_t 禾川_同步运行子进程并继承标准流(const 字符串& 程序, const 字符串* 参数, std::size_t 参数数量) {
  char** 向量 = 造参数向量(程序, 参数, 参数数量);
  pid_t 子 = -1;
  // With no file actions the child shares all three standard streams, including input, so it can
  // talk to the user's terminal.
  const int 错 = ::posix_spawnp(&子, 程序.c串(), nullptr, nullptr, 向量, environ);
  std::free(向量);
  if (错 != 0) {
    报派生失败(程序, 错);
    // Follows the shell convention of 127 for a command that could not be run, where the
    // pass-through form returns the errno. A failed wait gives 1.
    return 127;
  }
  int 状态 = 0;
  if (const int 等待错 = 等待子进程(子, &状态); 等待错 != 0) {
    报等待失败(等待错);
    return 1;
  }
  return 状态码(状态);
}
