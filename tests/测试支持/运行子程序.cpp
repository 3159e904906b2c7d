/*
 * Runs a program as a child process and collects its two output streams and its end status. The
 * child's environment is the inherited one with the requested changes merged in, and three pipes
 * become its standard descriptors. A single poll loop then feeds input and drains both outputs
 * together, so that neither side waits on a full pipe, until all three pipes are finished or the
 * deadline passes. Reaping the child comes last and fills in either the exit code or the signal.
 */
#include "运行子程序.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace 测试支持 {

std::string 试验程序(const std::string& 名字) { return std::string(HC_TEST_PROGRAM_DIR) + "/" + 名字; }
std::string 主程序() { return HC_EXECUTABLE; }
std::string sqlite3目录() {
  const char* e = std::getenv("HC_SQLITE3_DIR");
  // An empty variable counts as unset and falls back to the built-in directory.
  if (e != nullptr && *e != 0) return e;
  return HC_SQLITE3_DIR;
}

子程序结果 运行子程序(const std::vector<std::string>& 参数, const 子程序选项& 选项) {
  if (参数.empty()) throw std::invalid_argument("参数表为空");
  int 入[2], 出[2], 误[2];
  // Close-on-exec keeps the original pipe ends out of the child. An inherited write end of its own
  // stdin would keep it from ever seeing end of input.
  if (pipe2(入, O_CLOEXEC) != 0 || pipe2(出, O_CLOEXEC) != 0 || pipe2(误, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 失败");
  }
  // 环境：继承的加上改动。
  std::map<std::string, std::string> 环境表;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* 等号 = std::strchr(*e, '=');
    // Splits at the first equals sign, so "A=b=c" gives the name A and the value "b=c".
    if (等号 != nullptr) 环境表[std::string(*e, static_cast<std::size_t>(等号 - *e))] = 等号 + 1;
  }
  for (const auto& [名, 值] : 选项.环境) {
    if (值) {
      环境表[名] = *值;
    } else {
      环境表.erase(名);
    }
  }
  std::vector<std::string> 环境串;
  for (const auto& [名, 值] : 环境表) 环境串.push_back(名 + "=" + 值);
  std::vector<char*> 环境向量;
  // These pointers refer into 环境串, which must therefore be complete before this loop and stay
  // unchanged until the spawn.
  for (auto& s : 环境串) 环境向量.push_back(s.data());
  环境向量.push_back(nullptr);
  std::vector<std::string> 参数副本 = 参数;
  std::vector<char*> 参数向量;
  for (auto& s : 参数副本) 参数向量.push_back(s.data());
  参数向量.push_back(nullptr);

  posix_spawn_file_actions_t 动作;
  posix_spawn_file_actions_init(&动作);
  // The copies made by dup2 do not carry the close-on-exec flag, so 0, 1 and 2 survive the exec.
  posix_spawn_file_actions_adddup2(&动作, 入[0], 0);
  posix_spawn_file_actions_adddup2(&动作, 出[1], 1);
  posix_spawn_file_actions_adddup2(&动作, 误[1], 2);
  if (!选项.工作目录.empty()) posix_spawn_file_actions_addchdir_np(&动作, 选项.工作目录.c_str());
  pid_t pid = -1;
  const bool 有斜杠 = 参数[0].find('/') != std::string::npos;
  // 按 PATH 找时用改动后的 PATH。
  int 错 = 0;
  if (有斜杠) {
    错 = posix_spawn(&pid, 参数[0].c_str(), &动作, nullptr, 参数向量.data(), 环境向量.data());
  } else {
    const std::string 旧 = std::getenv("PATH") ? std::getenv("PATH") : "";
    // posix_spawnp searches the PATH of the calling process, not that of the environment passed
    // in, so it is swapped around the call. This touches the environment of the whole process.
    if (环境表.count("PATH")) setenv("PATH", 环境表["PATH"].c_str(), 1);
    错 = posix_spawnp(&pid, 参数[0].c_str(), &动作, nullptr, 参数向量.data(), 环境向量.data());
    setenv("PATH", 旧.c_str(), 1);
  }
  posix_spawn_file_actions_destroy(&动作);
  // The parent must drop the child's ends; while it held a write end, reading the outputs would
  // never reach end of file.
  close(入[0]);
  close(出[1]);
  close(误[1]);
  if (错 != 0) {
    close(入[1]);
    close(出[0]);
    close(误[0]);
    throw std::runtime_error("无法启动 " + 参数[0] + ": " + std::strerror(错));
  }
  子程序结果 结果;
  std::size_t 已写 = 0;
  int 写端 = 入[1];
  if (选项.标准输入.empty()) {
    close(写端);
    写端 = -1;
  } else {
    // A blocking write of large input could stall here while the child stalls on output nobody
    // reads.
    fcntl(写端, F_SETFL, O_NONBLOCK);
  }
  const auto 截止 = std::chrono::steady_clock::now() + std::chrono::seconds(选项.超时秒数);
  int 读端[2] = {出[0], 误[0]};
  std::string* 去处[2] = {&结果.标准输出, &结果.错误输出};
  char 缓冲[65536];
  // A child that closes its stdin early then causes a write error instead of killing the test
  // process. The setting stays in force after the return.
  signal(SIGPIPE, SIG_IGN);
  while (读端[0] != -1 || 读端[1] != -1 || 写端 != -1) {
    // poll skips negative descriptors and reports no events for them, so finished pipes keep their
    // slots.
    pollfd 项[3] = {{读端[0], POLLIN, 0}, {读端[1], POLLIN, 0}, {写端, POLLOUT, 0}};
    const auto 剩 = std::chrono::duration_cast<std::chrono::milliseconds>(截止 - std::chrono::steady_clock::now());
    if (剩.count() <= 0) {
      // The loop ends here, and waitpid below then normally reports SIGKILL, leaving 退出码 at -1.
      kill(pid, SIGKILL);
      break;
    }
    const int n = poll(项, 3, static_cast<int>(剩.count()));
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, a hang-up included, so remaining data is drained until read
      // returns 0.
      if (读端[i] == -1 || 项[i].revents == 0) continue;
      const ssize_t k = read(读端[i], 缓冲, sizeof 缓冲);
      if (k > 0) {
        去处[i]->append(缓冲, static_cast<std::size_t>(k));
      } else if (k == 0 || errno != EINTR) {
        close(读端[i]);
        读端[i] = -1;
      }
    }
    if (写端 != -1 && 项[2].revents != 0) {
      const ssize_t k = write(写端, 选项.标准输入.data() + 已写, 选项.标准输入.size() - 已写);
      if (k > 0) 已写 += static_cast<std::size_t>(k);
      // On a lasting error such as a closed stdin, the rest of the input is given up by counting
      // it as written, which closes the pipe just below.
      if (k < 0 && errno != EAGAIN && errno != EINTR) 已写 = 选项.标准输入.size();
      if (已写 == 选项.标准输入.size()) {
        close(写端);
        写端 = -1;
      }
    }
  }
  // Descriptors are left over only when the deadline broke the loop.
  for (int fd : {读端[0], 读端[1], 写端}) {
    if (fd != -1) close(fd);
  }
  int 状态 = 0;
  while (waitpid(pid, &状态, 0) == -1 && errno == EINTR) {
  }
  if (WIFEXITED(状态)) {
    结果.退出码 = WEXITSTATUS(状态);
  } else if (WIFSIGNALED(状态)) {
    结果.信号 = WTERMSIG(状态);
  }
  return 结果;
}

}  // namespace 测试支持
