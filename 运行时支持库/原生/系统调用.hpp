// 系统调用的共同做法，只在运行时内部用：被信号打断（EINTR）就重试；错误号紧随失败的调用读出；
// 新描述符一律设为执行时关闭。每件事只在这里做一次，调用处不再各写一遍。
#pragma once

#include <fcntl.h>

#include <cerrno>

// 反复调用 调用()，直到它不再以 -1 且 errno == EINTR 失败；返回最后的结果，errno 保持不变。
template <class F>
auto 禾川_重试中断(F&& 调用) {
  for (;;) {
    auto 结果 = 调用();
    // 调用 runs afresh on each retry, so it must bear being repeated.
    if (!(结果 == -1 && errno == EINTR)) return 结果;
  }
}

// 给描述符的某组标志加上一个标志（F_GETFD/F_SETFD 或 F_GETFL/F_SETFL）。失败返回 errno，成功 0。
inline int 禾川_添加描述符标志(int 描述符, int 读命令, int 写命令, int 标志) {
  const int 旧 = ::fcntl(描述符, 读命令);
  if (旧 == -1) return errno;
  if ((旧 & 标志) == 标志) return 0;
  // Writes the old flags back as well, since the set command replaces the whole group.
  if (::fcntl(描述符, 写命令, 旧 | 标志) == -1) return errno;
  return 0;
}

inline int 禾川_设为执行时关闭(int 描述符) { return 禾川_添加描述符标志(描述符, F_GETFD, F_SETFD, FD_CLOEXEC); }
// O_NONBLOCK belongs to the open file description, so duplicated descriptors see the change too.
inline int 禾川_设为非阻塞(int 描述符) { return 禾川_添加描述符标志(描述符, F_GETFL, F_SETFL, O_NONBLOCK); }
