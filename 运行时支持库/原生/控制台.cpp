/*
 * Handles terminal and standard stream traffic: printing, reading lines, switching raw input mode
 * and reading single key presses. Print functions flush at once; the plain ones stop at the first
 * zero byte, while the 原样 ones write the full length. Raw mode saves the old settings in shared
 * state, and leaving it, explicitly or at normal exit, puts them back. Line input goes through
 * stdin's buffer but key input reads descriptor 0 directly, so bytes already buffered by a line
 * read are not seen by a key read.
 */
#include "运行时支持库/原生/控制台.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "运行时支持库/原生/异常.hpp"
#include "运行时支持库/原生/系统调用.hpp"

namespace {

bool 已进入原始输入模式 = false;
termios 原终端设置{};
bool 已登记退出恢复 = false;  // 禾川_进入终端原始输入模式.已登记退出恢复

}  // namespace

void 禾川_打印字符串(const 字符串& 文字) {
  std::fputs(文字.c串(), stdout);
  std::fflush(stdout);
}

void 禾川_打印行(const 字符串& 文字) {
  std::fprintf(stdout, "%s\n", 文字.c串());
  std::fflush(stdout);
}

void 禾川_标准错误打印行(const 字符串& 文字) {
  std::fprintf(stderr, "%s\n", 文字.c串());
  std::fflush(stderr);
}

void 禾川_原样打印(const 字符串& 文字) {
  std::fwrite(文字.数据(), 1, 文字.长度(), stdout);
  std::fflush(stdout);
}

void 禾川_原样标准错误打印行(const 字符串& 文字) {
  std::fwrite(文字.数据(), 1, 文字.长度(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// The flag separates end of input or an error (false) from an empty line (true with an empty
// string).
std::pair<bool, 字符串> 禾川_尝试读取标准输入行() {
  char* 行 = nullptr;
  std::size_t 容量 = 0;
  const ssize_t 读到 = ::getline(&行, &容量, stdin);
  if (读到 <= 0) {
    // getline may have allocated the buffer even when it fails, so it is freed on this path too.
    std::free(行);
    return {false, 字符串()};
  }
  std::size_t 长 = static_cast<std::size_t>(读到);
  // Strips one line ending, either LF or CRLF: "ab\r\n" is read as 4 bytes and keeps 2.
  if (行[长 - 1] == '\n') --长;
  if (长 > 0 && 行[长 - 1] == '\r') --长;
  if (长 >= 4294967295ULL) {
    std::free(行);
    报错并中止("字节串长度超过运行时上限");
  }
  字符串 结果 = 字符串::复制(行, 长);
  std::free(行);
  return {true, std::move(结果)};
}

bool 禾川_标准输入是终端() { return ::isatty(0) == 1; }
bool 禾川_标准输出是终端() { return ::isatty(1) == 1; }

bool 禾川_进入终端原始输入模式() {
  if (已进入原始输入模式) return true;
  termios 设置{};
  if (::isatty(0) != 1 || ::tcgetattr(0, &设置) != 0) return false;
  termios 原始 = 设置;
  原始.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  原始.c_cflag |= CS8;
  // With ISIG off Ctrl-C arrives as byte 3 instead of raising a signal, and with ICRNL off above
  // Enter arrives as byte 13.
  原始.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // A read blocks until at least one byte is there, with no timeout.
  原始.c_cc[VMIN] = 1;
  原始.c_cc[VTIME] = 0;
  if (::tcsetattr(0, TCSAFLUSH, &原始) != 0) return false;
  // Saved only after the switch worked, so a failed attempt leaves the shared state untouched.
  原终端设置 = 设置;
  已进入原始输入模式 = true;
  // Registered once per process, however often raw mode is entered and left; the handler does
  // nothing when raw mode is off.
  if (!已登记退出恢复) {
    std::atexit(恢复终端输入模式);
    已登记退出恢复 = true;
  }
  return true;
}

void 禾川_退出终端原始输入模式() {
  if (!已进入原始输入模式) return;
  ::tcsetattr(0, TCSAFLUSH, &原终端设置);
  已进入原始输入模式 = false;
}

void 恢复终端输入模式() { 禾川_退出终端原始输入模式(); }

namespace {

// 读到一个字节为止；输入结束或出错返回 false。
bool 读一字节(unsigned char* 处) {
  const ssize_t n = 禾川_重试中断([&] { return ::read(0, 处, 1); });
  return n == 1;
}

}  // namespace

// Returns one key press as raw bytes. The lead byte tells how many more to wait for: 0xE4 needs
// two, making three in all. False means that not even the first byte could be read.
std::pair<bool, 字符串> 禾川_读取终端按键() {
  unsigned char 缓冲[16];
  std::size_t 已有 = 0;
  if (!读一字节(&缓冲[0])) return {false, 字符串()};
  已有 = 1;
  const unsigned char 首 = 缓冲[0];
  std::size_t 还要 = 0;
  if (首 >= 0xC0 && 首 <= 0xDF) {
    还要 = 1;
  } else if (首 >= 0xE0 && 首 <= 0xEF) {
    还要 = 2;
  } else if (首 >= 0xF0 && 首 <= 0xF7) {
    还要 = 3;
  }
  if (还要 > 0) {
    while (还要 > 0) {
      const ssize_t n = 禾川_重试中断([&] { return ::read(0, 缓冲 + 已有, 还要); });
      // Input that ends in mid-character is returned as the bytes received so far.
      if (n <= 0) break;
      已有 += static_cast<std::size_t>(n);
      还要 -= static_cast<std::size_t>(n);
    }
  } else if (首 == 0x1B) {
    // 转义序列：每次至多等 5 毫秒，读到缓冲满为止。
    while (已有 < sizeof 缓冲) {
      pollfd 项{0, POLLIN, 0};
      const int 就绪 = 禾川_重试中断([&] { return ::poll(&项, 1, 5); });
      // Silence for 5 ms ends the sequence, which tells a lone Esc (one byte) from an arrow key
      // such as 1B 5B 41.
      if (就绪 <= 0) break;
      const ssize_t n = 禾川_重试中断([&] { return ::read(0, 缓冲 + 已有, sizeof 缓冲 - 已有); });
      if (n <= 0) break;
      已有 += static_cast<std::size_t>(n);
    }
  }
  return {true, 字符串::复制(缓冲, 已有)};
}

void 禾川_打印通用值(const 字符串& 标签, const 禾川值& 值) {
  std::fprintf(stderr, "[禾川通用值打印] %s: ", 标签.c串());
  打印禾川值(值, 0);
  std::fputs("\n", stderr);
}
