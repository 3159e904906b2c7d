/*
 * Converts between text and 64-bit integers, and divides with a defined result for every divisor.
 * Parsing skips leading whitespace, stops at the first non-digit, gives 0 without digits and
 * clamps to the range limits on overflow.
 */
#include "标准库/数据结构/整数操作.hpp"

#include <charconv>
#include <limits>

namespace 标准库::数据结构::整数操作 {

void 模块初始化() {}

std::int64_t 字符串转整数(const 字符串& 文字) {
  std::size_t i = 0;
  const std::size_t n = 文字.长度();
  auto 是空白 = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < n && 是空白(文字.字节(i))) ++i;
  bool 负 = false;
  if (i < n && (文字.字节(i) == '+' || 文字.字节(i) == '-')) {
    负 = 文字.字节(i) == '-';
    ++i;
  }
  // 以负数累加，最小值也能表示。
  constexpr std::int64_t 最小 = std::numeric_limits<std::int64_t>::min();
  std::int64_t 值 = 0;
  bool 溢出 = false;
  for (; i < n && 文字.字节(i) >= '0' && 文字.字节(i) <= '9'; ++i) {
    const int 位 = 文字.字节(i) - '0';
    // Tests before multiplying, as signed overflow is undefined. From -922337203685477580, digit 8
    // passes and reaches 最小, while 9 is refused.
    if (值 < (最小 + 位) / 10) {
      溢出 = true;
      continue;
    }
    值 = 值 * 10 - 位;
  }
  if (溢出) return 负 ? 最小 : std::numeric_limits<std::int64_t>::max();
  if (负) return 值;
  // The input 9223372036854775808 arrives here as 最小, which has no positive counterpart.
  return 值 == 最小 ? std::numeric_limits<std::int64_t>::max() : -值;
}

字符串 整数转字符串(std::int64_t 值) {
  char 缓冲[24];
  const auto [尾, 错] = std::to_chars(缓冲, 缓冲 + sizeof 缓冲, 值);
  (void)错;
  return 字符串::复制(缓冲, static_cast<std::size_t>(尾 - 缓冲));
}

std::int64_t 整除(std::int64_t 被除数, std::int64_t 除数) {
  if (除数 == 0) return 0;
  // The minimum divided by -1 does not fit in 64 bits, so it is returned unchanged.
  if (除数 == -1) return 被除数 == std::numeric_limits<std::int64_t>::min() ? 被除数 : -被除数;
  return 被除数 / 除数;
}

}  // namespace 标准库::数据结构::整数操作
