// JSON 字符串读取器（从序数 0 读）：与照规则写的参考解码逐字节对照。
//
// 读取器对不合格的输入以致命中止结束（消息一行，exit(1)），这是规定的结局，不是发现。做法：
// 本目标以 -Wl,--wrap=exit 链接，所有对 exit 的调用先到 __wrap_exit；在读取器运行期间它抛出一个
// 私有异常，沿栈展开回到本目标（途中的析构照常释放内存，LeakSanitizer 不误报），其余时候转给真正的
// exit（libFuzzer 自己的退出不受影响）。读取期间 stderr 换成内存流，于是能逐字节核对中止消息。
// 没有对输入先做任何检查：每个输入都真的交给读取器，结局再与参考解码比：
//   参考说不合格 → 读取器必须以状态 1 中止，且消息正是参考给的那条；
//   参考说合格   → 读取器必须返回参考的文字与字节数，且不写任何东西到 stderr。
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/模糊/模糊支持.hpp"
#include "运行时支持库/原生/字符串服务.hpp"

// With --wrap=exit the linker binds this name to the genuine exit.
extern "C" [[noreturn]] void __real_exit(int 状态);

namespace {

// Tells __wrap_exit whether a call comes from the reader under test; it is true only around that
// one call.
bool 读取中 = false;
struct 截住的退出 {
  int 状态;
};

// When 中止消息 is set the other two fields carry no meaning: the error returns fill only the first
// member.
struct 参考结果 {
  std::optional<std::string> 中止消息;
  std::string 文字;
  std::int64_t 用掉 = 0;
};

// 照规则一步步来，不求快。
参考结果 参考解码(const std::uint8_t* p, std::size_t n) {
  if (n == 0) return {"JSON 字符串开始序数越界"};
  if (p[0] != '"') return {"JSON字符串必须以引号开始"};
  // Finds the closing quote. A backslash skips two bytes, so an escaped quote does not end the
  // string: for the four bytes "a\" the index goes 1, 2, 4, reaches n, and the closing quote
  // counts as absent.
  std::size_t 止 = 1;
  while (止 < n && p[止] != '"') 止 += p[止] == '\\' ? 2 : 1;
  if (止 >= n) return {"JSON字符串必须以引号结束"};
  参考结果 r;
  for (std::size_t i = 1; i < 止; ++i) {
    if (p[i] != '\\') {
      r.文字 += static_cast<char>(p[i]);
      continue;
    }
    // The scan above stepped over escapes in the same pairs, so the byte after a backslash still
    // lies before 止.
    switch (p[++i]) {
      case '"': r.文字 += '"'; break;
      case '/': r.文字 += '/'; break;
      case '\\': r.文字 += '\\'; break;
      case 'b': r.文字 += '\b'; break;
      case 'f': r.文字 += '\f'; break;
      case 'n': r.文字 += '\n'; break;
      case 'r': r.文字 += '\r'; break;
      case 't': r.文字 += '\t'; break;
      default: return {"JSON字符串中的转义字符不合法"};
    }
  }
  // Both quotes are counted: "ab" has its closing quote at index 3 and uses 4 bytes.
  r.用掉 = static_cast<std::int64_t>(止 + 1);
  return r;
}

}  // namespace

extern "C" void __wrap_exit(int 状态) {
  if (读取中) {
    // Cleared before the throw, so an exit called during unwinding goes to the real one.
    读取中 = false;
    throw 截住的退出{状态};
  }
  __real_exit(状态);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* 数据, std::size_t 大小) {
  const 字符串 文字 = 字符串::复制(数据, 大小);
  char* 捕获 = nullptr;
  std::size_t 捕获长 = 0;
  std::FILE* 原 = stderr;
  stderr = open_memstream(&捕获, &捕获长);
  if (stderr == nullptr) {
    // The real stderr comes back first, because 发现 reports through it.
    stderr = 原;
    模糊支持::发现("开不了内存流");
  }
  std::optional<int> 中止状态;
  std::pair<字符串, std::int64_t> 得;
  读取中 = true;
  try {
    得 = 禾川_字符串获取JSON字符串(文字, 0);
  } catch (const 截住的退出& e) {
    中止状态 = e.状态;
  }
  读取中 = false;
  // Closing the memory stream settles the buffer pointer and length, so it has to come before they
  // are read. The buffer then belongs to this function and is freed below.
  std::fclose(stderr);
  stderr = 原;
  const std::string 写出(捕获 ? 捕获 : "", 捕获长);
  std::free(捕获);

  const 参考结果 期望 = 参考解码(数据, 大小);
  if (期望.中止消息) {
    模糊支持::必须(中止状态.has_value(), "该中止却返回了");
    // The dereference relies on the check above, which traps when there is no status.
    模糊支持::必须(*中止状态 == 1, "中止状态不是 1");
    模糊支持::必须(写出 == *期望.中止消息 + "\n", "中止消息不对", 写出);
  } else {
    模糊支持::必须(!中止状态.has_value(), "不该中止却中止了", 写出);
    模糊支持::必须(写出.empty(), "返回了却写了 stderr", 写出);
    模糊支持::必须(得.first.视图() == 期望.文字, "解码的文字不对");
    模糊支持::必须(得.second == 期望.用掉, "用掉的字节数不对");
  }
  return 0;
}
