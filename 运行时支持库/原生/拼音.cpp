// 拼音服务：有系统的拉丁转写框架时用它，否则退回只留 ASCII 字母与数字。
// 框架只在苹果系统上编入；首次使用时以 dlopen 载入一次，载入失败不再重试。
#include <cstddef>
#include <cstdint>

#include "运行时支持库/原生/字符串服务.hpp"
#include "运行时支持库/原生/异常.hpp"

namespace {

constexpr bool 阿斯基字母数字吗(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
// Shifts only A to Z and passes other bytes through, without depending on the locale.
constexpr char 小写(unsigned char b) {
  return static_cast<char>((b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b);
}

// 退路：跳过每个非 ASCII 字符（按首字节声明的长度，不越过结尾），留下 ASCII 字母数字并小写。
字符串 退路拼写(const 字符串& 文字) {
  const char* p = 文字.数据();
  const std::size_t n = 文字.长度();
  if (n == 0) return 字符串();
  字节缓冲 缓冲;
  // Output never exceeds the input length, so this one reservation lets the loop write through a
  // bare pointer.
  if (!缓冲.预留(n)) 报错并中止("无法为拉丁拼写分配内存");
  char* 写 = 缓冲.尾部();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(p[i]);
    // Stray continuation bytes and other invalid lead bytes keep step 1 and are dropped one at a
    // time.
    std::size_t 步 = 1;
    if (b < 0x80) {
      if (阿斯基字母数字吗(b)) *写++ = 小写(b);
    } else if ((b & 0xE0u) == 0xC0u) {
      步 = 2;
    } else if ((b & 0xF0u) == 0xE0u) {
      步 = 3;
    } else if ((b & 0xF8u) == 0xF0u) {
      步 = 4;
    }
    // A character cut off at the end jumps to n: with one byte left and 步 of 3, adding would pass
    // the end.
    i = (n - i < 步) ? n : i + 步;
  }
  缓冲.已写入(static_cast<std::size_t>(写 - 缓冲.尾部()));
  return 缓冲.成字符串();
}

}  // namespace

#if defined(__APPLE__)
#include <dlfcn.h>

namespace {

// 框架里用到的几样东西，按其公开的调用约定自己声明：不透明指针、几个函数指针与两个常量。
using CF类型 = const void*;
using CF串 = const void*;
using CF可变串 = void*;
using CF索引 = long;
using CF编码 = std::uint32_t;
using CF布尔 = unsigned char;
struct CF范围 {
  CF索引 位置;
  CF索引 长度;
};
constexpr CF编码 CF编码UTF8 = 0x08000100u;

using 造可变串函数 = CF可变串 (*)(const void* 分配器, CF索引 最大长度);
using 追加C串函数 = void (*)(CF可变串, const char*, CF编码);
using 转写函数 = CF布尔 (*)(CF可变串, CF范围*, CF串, CF布尔 反向);
using 取长度函数 = CF索引 (*)(CF串);
using 最大字节数函数 = CF索引 (*)(CF索引, CF编码);
using 取C串函数 = CF布尔 (*)(CF串, char*, CF索引, CF编码);
using 释放函数 = void (*)(CF类型);

// Set before the load is tried, so a failed dlopen leaves the handle null and later calls return
// false at once.
bool 苹果系统转拼音_已尝试加载 = false;
void* 苹果系统转拼音_框架 = nullptr;

// Filled by 取框架函数 on each call; its fields may be used only when that function returned true.
struct 框架函数 {
  造可变串函数 造可变串;
  追加C串函数 追加C串;
  转写函数 转写;
  取长度函数 取长度;
  最大字节数函数 最大字节数;
  取C串函数 取C串;
  释放函数 释放;
  CF串 转拉丁;
  CF串 去组合符;
};

// 载入（只试一次）并解析全部符号；缺任何一样即 false。
bool 取框架函数(框架函数& 函) {
  if (!苹果系统转拼音_已尝试加载) {
    苹果系统转拼音_已尝试加载 = true;
    苹果系统转拼音_框架 =
        dlopen("/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation", RTLD_LAZY | RTLD_LOCAL);
  }
  void* h = 苹果系统转拼音_框架;
  if (h == nullptr) return false;
  函.造可变串 = reinterpret_cast<造可变串函数>(dlsym(h, "CFStringCreateMutable"));
  函.追加C串 = reinterpret_cast<追加C串函数>(dlsym(h, "CFStringAppendCString"));
  函.转写 = reinterpret_cast<转写函数>(dlsym(h, "CFStringTransform"));
  函.取长度 = reinterpret_cast<取长度函数>(dlsym(h, "CFStringGetLength"));
  函.最大字节数 = reinterpret_cast<最大字节数函数>(dlsym(h, "CFStringGetMaximumSizeForEncoding"));
  函.取C串 = reinterpret_cast<取C串函数>(dlsym(h, "CFStringGetCString"));
  函.释放 = reinterpret_cast<释放函数>(dlsym(h, "CFRelease"));
  // 两个常量是变量：dlsym 给的是它们的地址。
  auto* 转拉丁 = static_cast<const CF串*>(dlsym(h, "kCFStringTransformToLatin"));
  auto* 去组合符 = static_cast<const CF串*>(dlsym(h, "kCFStringTransformStripCombiningMarks"));
  // The addresses are tested before they are dereferenced, and the string constants behind them
  // must be non-null too.
  if (!函.造可变串 || !函.追加C串 || !函.转写 || !函.取长度 || !函.最大字节数 || !函.取C串 || !函.释放 ||
      !转拉丁 || !去组合符 || !*转拉丁 || !*去组合符)
    return false;
  函.转拉丁 = *转拉丁;
  函.去组合符 = *去组合符;
  return true;
}

// 经框架转写；任何一步不成功都返回 false（结果不动），由调用者退回。
bool 框架拼写(const 字符串& 文字, bool 只要首字母, 字符串& 结果) {
  框架函数 函;
  if (!取框架函数(函)) return false;
  // A maximum length of 0 means the string may grow without a fixed limit. The Create call gives
  // ownership, hence the 释放 before returning.
  CF可变串 串 = 函.造可变串(nullptr, 0);
  if (串 == nullptr) return false;
  bool 成 = false;
  // Reads a C string, so text after an embedded zero byte is not converted.
  函.追加C串(串, 文字.c串(), CF编码UTF8);
  if (函.转写(串, nullptr, 函.转拉丁, 0) && 函.转写(串, nullptr, 函.去组合符, 0)) {
    const CF索引 最大 = 函.最大字节数(函.取长度(串), CF编码UTF8);
    字节缓冲 读回;
    // The size query leaves out the terminator, so one byte is added both to the reservation and
    // to the size passed on. A negative 最大 means the size could not be represented.
    if (最大 >= 0 && 读回.预留(static_cast<std::size_t>(最大) + 1) &&
        函.取C串(串, 读回.尾部(), 最大 + 1, CF编码UTF8)) {
      // 已写入 is not called on 读回, so its length stays 0 and 尾部 still points at the start of the
      // text.
      const char* p = 读回.尾部();
      字节缓冲 留;
      bool 前字母数字 = false;
      成 = true;
      for (std::size_t i = 0; p[i] != 0; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        const bool 是 = 阿斯基字母数字吗(b);
        // In initials mode a letter or digit counts only when the byte before it was neither, so
        // each run gives one character: ni hao keeps n and h.
        if (是 && !(只要首字母 && 前字母数字)) {
          const char c = 小写(b);
          if (!留.追加(&c, 1)) 报错并中止("无法为拉丁拼写分配内存");
        }
        // Updated for skipped bytes as well; that is how a space starts a new run.
        前字母数字 = 是;
      }
      // Text with no letters or digits still succeeds with an empty string and does not trigger
      // the fallback.
      结果 = 留.成字符串();
    }
  }
  函.释放(串);
  return 成;
}

字符串 转拼音(const 字符串& 文字, bool 只要首字母) {
  字符串 结果;
  if (框架拼写(文字, 只要首字母, 结果)) return 结果;
  // The fallback ignores 只要首字母, so both public functions then give the same result.
  return 退路拼写(文字);
}

}  // namespace

#else

namespace {
// 没有转写框架：退路不分全拼与首字母。
字符串 转拼音(const 字符串& 文字, bool) { return 退路拼写(文字); }
}  // namespace

#endif

字符串 禾川_字符串转无调拼音(const 字符串& 文字) { return 转拼音(文字, false); }

字符串 禾川_字符串转拼音首字母(const 字符串& 文字) { return 转拼音(文字, true); }
