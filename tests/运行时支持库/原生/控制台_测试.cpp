// 控制台：写（空文字、零字节、原样、两路的次序）、按行读的行尾、按键读与原始模式。
// 原始模式与按键在测试自己开的伪终端上测：子程序在新会话里把伪终端的从端当作标准输入
// （也是它的控制终端），标准输出与标准错误是管道；测试在主端上敲键，等子程序报出一行再走下一步，
// 并在子程序结束后从自己握着的从端读终端设置，看是否复原。
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/测试支持/运行子程序.hpp"

// Checks console output, line reading and key reading, first over pipes and then on a
// pseudo-terminal. 终端上的子程序 owns the terminal and the child: it is constructed, optionally
// adjusted, started with 起, and then driven by alternating 敲 with 等一行. 收一些 does the receiving for
// both waiting methods and buffers what it reads. Keeping to this alternation matters, because
// bytes sent too early could be read as part of the previous key. Terminal settings are compared
// with 原设置 after the child has left raw mode or ended.
extern char** environ;

namespace {

const std::string 报告头 = "未捕捉的禾川异常：\n尝试打印异常值（打印过程也可能失败）：\n";

测试支持::子程序结果 跑(const std::string& 式, const std::string& 输入 = "") {
  测试支持::子程序选项 选项;
  选项.标准输入 = 输入;
  return 测试支持::运行子程序({测试支持::试验程序("控制台_程序"), 式}, 选项);
}

TEST(控制台写, 空文字零字节与原样) {
  const auto r = 跑("写");
  EXPECT_EQ(r.退出码, 0);
  // The explicit length 10 keeps the zero byte and what follows it; built from the bare literal,
  // the string would stop after f.
  EXPECT_EQ(r.标准输出, std::string("a\nbd\nf\0gh\n", 10));
  EXPECT_EQ(r.错误输出, std::string("i\n\nk\0l\n", 7));
}

TEST(控制台写, 两路接到一处时按程序次序) {
  // 用 shell 把标准错误并到标准输出上。
  const auto r = 测试支持::运行子程序({"/bin/sh", "-c", "exec \"$0\" 交替 2>&1", 测试支持::试验程序("控制台_程序")});
  EXPECT_EQ(r.退出码, 0);
  EXPECT_EQ(r.标准输出, "12\n3\n4\n5");
}

TEST(控制台读行, 行尾的去法) {
  struct 用例 {
    std::string 输入;
    std::string 所得;
  };
  // 真 marks a line that was read and 假 the end of input. One carriage return is removed from the
  // end, also when no newline follows: a\r\r\n leaves a\r, and x\r at end of input leaves x.
  const std::vector<用例> 用例们 = {
      {"a\r\nb", "真[a]\n真[b]\n假[]\n"},
      {"\n", "真[]\n假[]\n"},
      {"x\r", "真[x]\n假[]\n"},
      {"a\r\r\n", "真[a\r]\n假[]\n"},
      {"", "假[]\n"},
      {"\r\n\r\n", "真[]\n真[]\n假[]\n"},
      {"一\n二\r\n三", "真[一]\n真[二]\n真[三]\n假[]\n"},
      {std::string("z\0y\n", 4), std::string("真[z\0y]\n假[]\n", 15)},
      {"\rq\n", "真[\rq]\n假[]\n"},  // 只去行尾的回车
  };
  for (const 用例& c : 用例们) {
    const auto r = 跑("读行", c.输入);
    EXPECT_EQ(r.退出码, 0);
    EXPECT_EQ(r.标准输出, c.所得) << c.输入;
    EXPECT_EQ(r.错误输出, "");
  }
}

TEST(控制台读行, 长行整读) {
  // One MiB in a single line, so the reader must join many partial reads.
  const std::string 长(1 << 20, 'x');
  const auto r = 跑("读行", 长 + "\r\n");
  EXPECT_EQ(r.标准输出, "真[" + 长 + "]\n假[]\n");
}

TEST(控制台按键, 不是终端时直接读字节) {
  struct 用例 {
    std::string 输入;
    std::string 所得;
  };
  // The first byte tells how many bytes belong to the key, so a中q yields three keys from five
  // bytes.
  const std::vector<用例> 用例们 = {
      {"", "键:无\n"},
      {"a中q", "键:61\n键:e4b8ad\n键:71\n"},
      {"\xe4\xb8", "键:e4b8\n键:无\n"},  // 截断的字符：收到多少算多少
      {"\x1b", "键:1b\n键:无\n"},
      {"\xc3\xa9\xf0\x9f\x98\x80q", "键:c3a9\n键:f09f9880\n键:71\n"},
  };
  for (const 用例& c : 用例们) {
    const auto r = 跑("读键", c.输入);
    EXPECT_EQ(r.退出码, 0);
    EXPECT_EQ(r.标准输出, c.所得);
  }
}

TEST(控制台原始模式, 标准输入不是终端时进不去) {
  const auto 管道 = 跑("进入");
  EXPECT_EQ(管道.标准输出, "进:0\n");
  // 从文件重定向而来。
  const auto 文件 = 测试支持::运行子程序({"/bin/sh", "-c", "exec \"$0\" 进入 < /dev/null", 测试支持::试验程序("控制台_程序")});
  EXPECT_EQ(文件.标准输出, "进:0\n");
  EXPECT_EQ(文件.错误输出, "");
  const auto 普通文件 = 测试支持::运行子程序(
      {"/bin/sh", "-c", "exec \"$0\" 进入 < \"$0\"", 测试支持::试验程序("控制台_程序")});
  // A regular file, here the program itself, is no terminal either.
  EXPECT_EQ(普通文件.标准输出, "进:0\n");
}

// ---- 伪终端 ----

class 终端上的子程序 {
 public:
  explicit 终端上的子程序(const std::string& 式) {
    // O_NOCTTY keeps the test process from taking this terminal as its own, and O_CLOEXEC keeps
    // the master end out of the child.
    主_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (主_ < 0 || ::grantpt(主_) != 0 || ::unlockpt(主_) != 0) throw std::runtime_error("开伪终端失败");
    从名_ = ::ptsname(主_);
    // The slave end stays open here for the object's lifetime, so the settings can still be read
    // after the child has exited.
    从_ = ::open(从名_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (从_ < 0) throw std::runtime_error("开从端失败");
    ::tcgetattr(从_, &原设置);
    // The child is not started yet. Tests can first change the settings or type input that is to
    // be waiting when it starts.
    式_ = 式;
  }
  ~终端上的子程序() {
    // A positive pid means the child has not been waited for, because 等结束 resets it to -1. A test
    // that stops early therefore leaves no running child behind.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      等结束();
    }
    for (int fd : {主_, 从_, 出_, 误_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // 在新会话里起子程序：从端作标准输入（会话首进程打开它，它便成了控制终端）。
  void 起() {
    int 出[2], 误[2];
    if (::pipe2(出, O_CLOEXEC) != 0 || ::pipe2(误, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 失败");
    posix_spawn_file_actions_t 动作;
    posix_spawn_file_actions_init(&动作);
    posix_spawn_file_actions_addopen(&动作, 0, 从名_.c_str(), O_RDWR, 0);
    // dup2 produces descriptors without the close-on-exec flag, so 1 and 2 survive into the
    // program while the original pipe ends are closed by exec.
    posix_spawn_file_actions_adddup2(&动作, 出[1], 1);
    posix_spawn_file_actions_adddup2(&动作, 误[1], 2);
    posix_spawnattr_t 属性;
    posix_spawnattr_init(&属性);
    posix_spawnattr_setflags(&属性, POSIX_SPAWN_SETSID);
    const std::string 程序 = 测试支持::试验程序("控制台_程序");
    std::vector<char*> 参数{const_cast<char*>(程序.c_str()), const_cast<char*>(式_.c_str()), nullptr};
    const int 错 = ::posix_spawn(&pid_, 程序.c_str(), &动作, &属性, 参数.data(), environ);
    posix_spawn_file_actions_destroy(&动作);
    posix_spawnattr_destroy(&属性);
    ::close(出[1]);
    ::close(误[1]);
    // This process has just closed its copies of the write ends. Without that, reading would not
    // reach end of file when the child exits.
    出_ = 出[0];
    误_ = 误[0];
    if (错 != 0) throw std::runtime_error("posix_spawn 失败");
  }

  void 敲(const std::string& 字节) {
    ASSERT_EQ(::write(主_, 字节.data(), 字节.size()), static_cast<ssize_t>(字节.size()));
  }

  // 等子程序在标准输出上报出下一行（不含换行）；其间把主端的回显读掉。超时为空串加失败。
  std::string 等一行() {
    const auto 截止 = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      // 已收_ may already hold several lines from one read. The first is returned and the rest stays
      // for the next call, so polling happens when no full line is waiting.
      const auto 行尾 = 已收_.find('\n');
      if (行尾 != std::string::npos) {
        std::string 行 = 已收_.substr(0, 行尾);
        已收_.erase(0, 行尾 + 1);
        return 行;
      }
      if (出_ < 0 || !收一些(截止)) {
        ADD_FAILURE() << "等不到子程序的一行；已收：" << 已收_;
        return "";
      }
    }
  }

  // 等子程序结束，收齐两路输出；返回退出码（被信号结束为 -1）。
  int 等结束() {
    const auto 截止 = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The pipes are drained before waitpid, because a child blocked on a full pipe would not exit.
    // The loop ends when both are closed or the deadline has passed.
    while ((出_ >= 0 || 误_ >= 0) && 收一些(截止)) {
    }
    int 状态 = 0;
    // A pipe still open here means time ran out, so the child is killed to keep waitpid from
    // hanging.
    if (出_ >= 0 || 误_ >= 0) ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &状态, 0) == -1 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(状态) ? WEXITSTATUS(状态) : -1;
  }

  // 起子程序之前改从端的设置；之后以它为“原设置”。
  void 改设置(const termios& t) {
    ASSERT_EQ(::tcsetattr(从_, TCSANOW, &t), 0);
    // Read back from the terminal, not copied from the argument, because tcsetattr reports success
    // even if it applied just some of the changes.
    原设置 = 现设置();
  }
  termios 现设置() const {
    termios t{};
    ::tcgetattr(从_, &t);
    return t;
  }
  std::string 余下输出() const { return 已收_; }
  const std::string& 错误输出() const { return 错误_; }

  termios 原设置{};

 private:
  bool 收一些(std::chrono::steady_clock::time_point 截止) {
    // Worked out anew for each call, so the deadline covers the whole wait and does not restart
    // with each piece of data.
    const auto 剩 = std::chrono::duration_cast<std::chrono::milliseconds>(截止 - std::chrono::steady_clock::now());
    if (剩.count() <= 0) return false;
    // poll skips entries with a negative descriptor and reports no events for them, so pipes
    // closed earlier can stay in the array.
    pollfd 项[3] = {{出_, POLLIN, 0}, {误_, POLLIN, 0}, {主_, POLLIN, 0}};
    // An interruption by a signal returns true, which makes the caller try again; other errors end
    // the wait.
    if (::poll(项, 3, static_cast<int>(剩.count())) < 0) return errno == EINTR;
    char 缓冲[4096];
    int* 端[2] = {&出_, &误_};
    std::string* 去处[2] = {&已收_, &错误_};
    for (int i = 0; i < 2; ++i) {
      if (*端[i] < 0 || 项[i].revents == 0) continue;
      const ssize_t n = ::read(*端[i], 缓冲, sizeof 缓冲);
      if (n > 0) {
        去处[i]->append(缓冲, static_cast<std::size_t>(n));
      } else {
        ::close(*端[i]);
        *端[i] = -1;
      }
    }
    if (项[2].revents & POLLIN) {
      // Reading the echo away keeps the terminal's output queue from filling up.
      [[maybe_unused]] const ssize_t n = ::read(主_, 缓冲, sizeof 缓冲);  // 回显，丢掉
    }
    return true;
  }

  int 主_ = -1;
  int 从_ = -1;
  int 出_ = -1;
  int 误_ = -1;
  pid_t pid_ = -1;
  std::string 从名_;
  std::string 式_;
  std::string 已收_;
  std::string 错误_;
};

bool 设置相同(const termios& a, const termios& b) {
  // Compares the four flag words and the control characters; line speeds are not looked at.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(控制台原始模式, 在终端上进两次读各种键退出复原) {
  终端上的子程序 子("按键");
  // 原设置是寻常的加工模式。
  ASSERT_TRUE(子.原设置.c_lflag & ICANON);
  ASSERT_TRUE(子.原设置.c_lflag & ECHO);
  ASSERT_TRUE(子.原设置.c_iflag & ICRNL);
  子.起();
  EXPECT_EQ(子.等一行(), "进:1");
  // The second entry must succeed too. It must not store the raw settings as the ones to restore,
  // which the comparison after leaving checks.
  EXPECT_EQ(子.等一行(), "进:1");

  // 原始模式的设置。
  const termios 原始 = 子.现设置();
  for (tcflag_t 位 : {BRKINT, ICRNL, INPCK, ISTRIP, IXON}) EXPECT_EQ(原始.c_iflag & 位, 0u) << 位;
  for (tcflag_t 位 : {ECHO, ICANON, IEXTEN, ISIG}) EXPECT_EQ(原始.c_lflag & 位, 0u) << 位;
  EXPECT_EQ(原始.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(原始.c_oflag, 子.原设置.c_oflag);  // 输出加工照旧
  // A minimum of 1 and a timer of 0 make read wait until at least one byte is there.
  EXPECT_EQ(原始.c_cc[VMIN], 1);
  EXPECT_EQ(原始.c_cc[VTIME], 0);

  struct 一键 {
    std::string 敲;
    std::vector<std::string> 报;
  };
  // The long case is Esc plus the 19 letters A to S, 20 bytes in all. The first key takes Esc and
  // A to O, which is 16 bytes, and P, Q, R and S follow as keys of their own.
  const std::vector<一键> 键们 = {
      {"\x1b[A", {"键:1b5b41"}},  // 上箭头：整段转义序列
      {"\x1b", {"键:1b"}},        // 单独的 Esc：5 毫秒内没有后续
      {"\x03", {"键:03"}},        // Ctrl-C 只是字节 3
      {"\r", {"键:0d"}},          // 回车不变成换行
      {"中", {"键:e4b8ad"}},
      // Esc 后一阵超过 16 字节：先得前 16 字节，余下的留给下几次。
      {"\x1b" "ABCDEFGHIJKLMNOPQRS",
       {"键:1b4142434445464748494a4b4c4d4e4f", "键:50", "键:51", "键:52", "键:53"}},
  };
  for (const 一键& k : 键们) {
    子.敲(k.敲);
    // The expected reports are awaited before the next key is typed, so bytes of different cases
    // cannot run together.
    for (const std::string& 行 : k.报) EXPECT_EQ(子.等一行(), 行);
  }
  // 三字节的字符分两次到：仍是一个键。
  子.敲("\xe4");
  // The pause is well beyond the 5 milliseconds allowed after Esc, so it shows that an unfinished
  // character is waited for and not cut off.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  子.敲("\xb8\xad");
  EXPECT_EQ(子.等一行(), "键:e4b8ad");
  子.敲("q");
  EXPECT_EQ(子.等一行(), "键:71");
  EXPECT_EQ(子.等一行(), "出");
  // 退出原始模式放回的是第一次进入时存下的设置（第二次进入没有改存）。
  EXPECT_TRUE(设置相同(子.现设置(), 子.原设置));

  // 再进一次，然后不退出就结束：退出时的复原器照样复原。
  子.敲("\n");
  // The newline typed above lets the child continue. The terminal is back in line mode, where
  // input is delivered once a line is complete.
  EXPECT_EQ(子.等一行(), "再进:1");
  EXPECT_EQ(子.等结束(), 0);
  EXPECT_TRUE(设置相同(子.现设置(), 子.原设置));
  EXPECT_EQ(子.错误输出(), "");
}

TEST(控制台原始模式, 未进入时退出什么也不做) {
  终端上的子程序 子("未开即出");
  termios 设置 = 子.原设置;
  // Turning echo off makes these settings differ from the usual ones, so a restore to some default
  // would be noticed.
  设置.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // 一个寻常的改动，应原样留着
  子.改设置(设置);
  // 子程序起来之前这一行已在终端里等着：若退出时做了 TCSAFLUSH，它就被丢掉了。
  子.敲("早到的一行\n");
  子.起();
  EXPECT_EQ(子.等一行(), "读到:1");
  EXPECT_EQ(子.等一行(), "早到的一行");
  EXPECT_EQ(子.等结束(), 0);
  EXPECT_TRUE(设置相同(子.现设置(), 子.原设置));
}

TEST(控制台原始模式, 未捕捉的事故与致命中止之后也复原) {
  struct 用例 {
    std::string 式;
    std::string 错误输出;
  };
  const std::vector<用例> 用例们 = {
      {"原始后事故", 报告头 + "原始模式下的事故\n"},
      {"原始后致命", "原始模式下的致命中止\n"},
  };
  for (const 用例& c : 用例们) {
    终端上的子程序 子(c.式);
    子.起();
    // Waiting for this line proves that raw mode was on, so the comparison at the end is about a
    // real restore.
    EXPECT_EQ(子.等一行(), "进:1") << c.式;
    EXPECT_EQ(子.等结束(), 1) << c.式;
    EXPECT_EQ(子.错误输出(), c.错误输出);
    EXPECT_TRUE(设置相同(子.现设置(), 子.原设置)) << c.式;
  }
}

TEST(控制台原始模式, 终端询问) {
  终端上的子程序 子("是终端");
  子.起();
  // Standard input is the terminal while output is a pipe, so the two answers must differ; in the
  // piped run at the end both are 0.
  EXPECT_EQ(子.等一行(), "入:1");
  EXPECT_EQ(子.等一行(), "出:0");
  EXPECT_EQ(子.等结束(), 0);
  EXPECT_EQ(跑("是终端").标准输出, "入:0\n出:0\n");
}

}  // namespace
