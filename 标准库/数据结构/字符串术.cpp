/*
 * Works on text as raw bytes while reporting positions and lengths in characters. The helpers at
 * the top test for character boundaries, step over whole characters and cut slices; the functions
 * in 实现 combine them, or forward to runtime services. A match found by byte search in 搜索单个 or
 * 串查找替换 counts only if both its ends fall on boundaries. 字节长度 and 字符转整数 are the exceptions that
 * count in bytes.
 */
#include "标准库/数据结构/字符串术.hpp"

#include <cstring>
#include <string_view>

#include "标准库/语言核心/异常.hpp"

// 字符级操作直接在字节上做，结果与“拆成字符列表、比较、再接起”完全相同：
// 字符边界是位置 0 与每个非延续字节（与 `禾川_获取通字符` 的划分一致），
// 两个字符列表逐个相等，当且仅当字节相同且边界落在同样的位置上。

namespace 标准库::数据结构::字符串术 {

void 模块初始化() {}

namespace {

using 语言核心::异常::发生事故;

// Continuation bytes have the bit form 10xxxxxx. In 中 (E4 B8 AD), E4 & C0 is C0 and fails, while
// B8 and AD both give 80, so the three bytes count as one character.
constexpr bool 延续字节吗(unsigned char b) { return (b & 0xC0u) == 0x80u; }

// 文字在字节位置 i 处是不是字符边界（i 可等于长度：末尾也是边界）。
bool 边界吗(std::string_view 文, std::size_t i) {
  return i == 0 || i >= 文.size() || !延续字节吗(static_cast<unsigned char>(文[i]));
}

// [0, 止) 里字符起点的个数。
std::int64_t 数字符(std::string_view 文, std::size_t 止) {
  std::int64_t 个数 = 0;
  for (std::size_t i = 0; i < 止; ++i) {
    if (i == 0 || !延续字节吗(static_cast<unsigned char>(文[i]))) ++个数;
  }
  return 个数;
}

// 从边界 i 起前进 k 个字符后的字节位置；不够 k 个则到末尾。
std::size_t 前进(std::string_view 文, std::size_t i, std::int64_t k) {
  // Each round takes one first byte and the continuation bytes after it: in "a中b" from 0 with k =
  // 2, i goes to 1 and then to 4. A k of zero or less returns i unchanged.
  while (k > 0 && i < 文.size()) {
    ++i;
    while (i < 文.size() && 延续字节吗(static_cast<unsigned char>(文[i]))) ++i;
    --k;
  }
  return i;
}

// 从末尾后退 k 个字符后的字节位置（k 不超过字符数）。
std::size_t 后退(std::string_view 文, std::int64_t k) {
  std::size_t i = 文.size();
  while (k > 0 && i > 0) {
    --i;
    while (i > 0 && 延续字节吗(static_cast<unsigned char>(文[i]))) --i;
    --k;
  }
  return i;
}

// 针的字符是文字自边界 i 起余下字符的开头一段。
bool 此处开头吗(std::string_view 针, std::string_view 文, std::size_t i) {
  // The size test must come first, since it keeps the later two within the text; i must not exceed
  // the text size, or the unsigned subtraction wraps. The final boundary test rejects a pattern
  // that stops inside a character.
  return 文.size() - i >= 针.size() && 文.compare(i, 针.size(), 针) == 0 && 边界吗(文, i + 针.size());
}

// 文字的 [始, 止) 字节成文字；整段时不复制。
字符串 截取(const 字符串& 文字, std::size_t 始, std::size_t 止) {
  if (始 == 0 && 止 == 文字.长度()) return 文字;
  return 字符串::复制(文字.数据() + 始, 止 - 始);
}

}  // namespace

namespace 实现 {

bool 字符串相等吗(const 字符串& a, const 字符串& b) { return 禾川_字符串相等(a, b); }

bool 是子字符串吗(const 字符串& 针, const 字符串& 文字) { return 禾川_是子字符串(针, 文字); }

bool 串开头是它吗(const 字符串& 开头, const 字符串& 文字) {
  return 开头.空吗() || 此处开头吗(开头.视图(), 文字.视图(), 0);
}

bool 串结尾是它吗(const 字符串& 结尾, const 字符串& 文字) {
  if (结尾.空吗()) return true;
  const std::string_view 文 = 文字.视图();
  if (文.size() < 结尾.长度()) return false;
  const std::size_t 始 = 文.size() - 结尾.长度();
  // Without the boundary test, the two bytes B8 AD would pass as the ending of 中, although they
  // are only part of its single character.
  return 边界吗(文, 始) && 文.substr(始) == 结尾.视图();
}

字符串 去除串开头(const 字符串& 开头, const 字符串& 文字) {
  const std::int64_t k = 串长度(开头);
  if (串长度(文字) < k) 发生事故("索引异常");
  // Only the character count of 开头 is used: removing "ab" from "xyz" gives "z".
  return 截取(文字, 前进(文字.视图(), 0, k), 文字.长度());
}

字符串 去除串结尾(const 字符串& 结尾, const 字符串& 文字) {
  const std::int64_t k = 串长度(结尾);
  if (串长度(文字) < k) 发生事故("索引异常");
  return 截取(文字, 0, 后退(文字.视图(), k));
}

字符串 获取子字符串(std::int64_t 开始, std::int64_t 结束, const 字符串& 文字) {
  if (开始 < 0 || 开始 > 串长度(文字)) 发生事故("索引异常");
  const std::string_view 文 = 文字.视图();
  const std::size_t 始 = 前进(文, 0, 开始);
  // With "abcdef", 2 and 4 give "cd", 2 and 1 give "cdef", and 2 and 2 give empty text because 前进
  // is asked for zero characters.
  const std::size_t 止 = 结束 < 开始 ? 文.size() : 前进(文, 始, 结束 - 开始);
  return 截取(文字, 始, 止);
}

std::int64_t 串长度(const 字符串& 文字) { return 数字符(文字.视图(), 文字.长度()); }

std::int64_t 字节长度(const 字符串& 文字) { return 禾川_字符串字节长度(文字); }

std::optional<std::int64_t> 搜索单个(搜索方向 方向, const 字符串& 针, const 字符串& 文字) {
  const std::string_view 文 = 文字.视图();
  const std::string_view 寻 = 针.视图();
  // Tested before the empty pattern, so that searching empty text from the right cannot return 0 -
  // 1 as a position.
  if (文.empty()) return std::nullopt;
  if (寻.empty()) return 方向 == 搜索方向::左 ? 0 : 串长度(文字) - 1;
  // 字节上找候选，只认起止都在字符边界上的那处。
  if (方向 == 搜索方向::左) {
    // Resuming at i + 1 instead of after the candidate keeps overlapping candidates in play when
    // this one fails the boundary test.
    for (std::size_t i = 文.find(寻); i != std::string_view::npos; i = 文.find(寻, i + 1)) {
      if (边界吗(文, i) && 边界吗(文, i + 寻.size())) return 数字符(文, i);
    }
  } else {
    // At i = 0 the loop must stop: i - 1 would wrap to npos, and rfind would start again from the
    // end of the text.
    for (std::size_t i = 文.rfind(寻); i != std::string_view::npos; i = i == 0 ? std::string_view::npos : 文.rfind(寻, i - 1)) {
      if (边界吗(文, i) && 边界吗(文, i + 寻.size())) return 数字符(文, i);
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> 串从左搜索单个(const 字符串& 针, const 字符串& 文字) {
  return 搜索单个(搜索方向::左, 针, 文字);
}

std::optional<std::int64_t> 串从右搜索单个(const 字符串& 针, const 字符串& 文字) {
  return 搜索单个(搜索方向::右, 针, 文字);
}

std::vector<字符串> 串转通字符(const 字符串& 文字) { return 禾川_获取通字符(文字); }

字符串 通字符转串(const std::vector<字符串>& 文字们) { return 禾川_通字符拼接(文字们.data(), 文字们.size()); }

字符串 字符串拼接(const 字符串& a, const 字符串& b) { return 禾川_字符串拼接(a, b); }

字符串 间合(const 字符串& 分隔, const std::vector<字符串>& 文字们) {
  // Leaving early here also keeps size * 2 - 1 below from wrapping around for an empty list.
  if (文字们.size() <= 1 || 分隔.空吗()) return 通字符转串(文字们);
  std::vector<字符串> 段;
  段.reserve(文字们.size() * 2 - 1);
  for (std::size_t i = 0; i < 文字们.size(); ++i) {
    if (i > 0) 段.push_back(分隔);
    段.push_back(文字们[i]);
  }
  return 通字符转串(段);
}

std::int64_t 字符转整数(const 字符串& 文字, std::int64_t 序数) {
  if (序数 > 禾川_字符串字节长度(文字)) 发生事故("序数超出范围");
  return 禾川_字符转整数(文字, 序数);
}

字符串 字节转字符串(std::int64_t 字节) { return 禾川_字节转字符串(字节); }

字符串 字符串转无调拼音(const 字符串& 文字) { return 禾川_字符串转无调拼音(文字); }

字符串 字符串转拼音首字母(const 字符串& 文字) { return 禾川_字符串转拼音首字母(文字); }

bool 串组相等(const std::vector<字符串>& a, const std::vector<字符串>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!字符串相等吗(a[i], b[i])) return false;
  }
  return true;
}

bool 串是模糊子序列吗(const 字符串& 模式, const 字符串& 文字) {
  const std::string_view 模 = 模式.视图();
  const std::string_view 文 = 文字.视图();
  // 模式的每个字符依次在文字里找下一个相等的字符。
  std::size_t m = 0;
  // Taking the earliest equal character is enough, as it leaves the most text for the rest of the
  // pattern. For "ac" in "abc", a matches, b is skipped and c matches, so m reaches the end.
  for (std::size_t i = 0; i < 文.size() && m < 模.size();) {
    const std::size_t 字止 = 前进(文, i, 1);
    const std::size_t 模止 = 前进(模, m, 1);
    if (文.substr(i, 字止 - i) == 模.substr(m, 模止 - m)) m = 模止;
    i = 字止;
  }
  return m == 模.size();
}

bool 串含非阿斯基字符吗(const 字符串& 文字) {
  // 字符的首字节：位置 0 的字节与每个非延续字节；非延续字节大于 127 即 0xC0 以上。
  const std::string_view 文 = 文字.视图();
  // Position 0 starts a character whatever its byte, so a leading 80 to BF counts here, though the
  // loop below would pass over it.
  if (!文.empty() && static_cast<unsigned char>(文[0]) > 127) return true;
  for (const char c : 文) {
    if (static_cast<unsigned char>(c) >= 0xC0) return true;
  }
  return false;
}

字符串 串查找替换(const 字符串& 文字, const 字符串& 查找, const 字符串& 替换) {
  const std::string_view 文 = 文字.视图();
  const std::string_view 寻 = 查找.视图();
  if (寻.empty()) return 文字;
  字节缓冲 缓冲;
  std::size_t 已出 = 0;  // [已出, i) 是原样照抄的字符
  // The search runs over the source only, so inserted text is not searched again: replacing "a"
  // with "aa" in "aba" gives "aabaa".
  for (std::size_t i = 文.find(寻); i != std::string_view::npos; i = 文.find(寻, i)) {
    if (边界吗(文, i) && 边界吗(文, i + 寻.size())) {
      if (!缓冲.追加(文.substr(已出, i - 已出)) || !缓冲.追加(替换.视图())) 报错并中止("无法为字节串分配内存");
      i += 寻.size();
      已出 = i;
    } else {
      ++i;
    }
  }
  // Zero means nothing was replaced, since a replacement moves 已出 forward by at least one byte.
  if (已出 == 0) return 文字;
  if (!缓冲.追加(文.substr(已出))) 报错并中止("无法为字节串分配内存");
  return 缓冲.成字符串();
}

字符串 表示串(const 字符串& 文字) {
  const std::string_view 文 = 文字.视图();
  constexpr std::string_view 左括 = "「", 冒号 = "：", 右书名 = "』";
  字节缓冲 缓冲;
  // The extra 6 bytes are for the two outer brackets, three bytes each in UTF-8; escapes take more
  // room than the characters they replace.
  bool 成 = 缓冲.预留(文.size() + 6) && 缓冲.追加("『");
  for (std::size_t i = 0; 成 && i < 文.size();) {
    const std::size_t j = 前进(文, i, 1);
    const std::string_view 字 = 文.substr(i, j - i);
    if (字 == "\n") {
      成 = 缓冲.追加("「：换行：」");
    } else if (字 == "\t") {
      成 = 缓冲.追加("「：制表：」");
    } else if (字 == 右书名) {
      // Escaped so that an inner 』 cannot be taken for the closing bracket.
      成 = 缓冲.追加("「：』：」");
    } else if (字 == 左括 && j < 文.size() && 文.substr(j, 前进(文, j, 1) - j) == 冒号) {
      // Both characters are consumed together, hence the jump past ：. A 「 followed by anything
      // else is copied as it is, so "「a" stays "「a", while text that merely looks like an escape
      // remains distinguishable from a real one.
      成 = 缓冲.追加("「：「：：」");
      i = 前进(文, j, 1);
      continue;
    } else {
      成 = 缓冲.追加(字);
    }
    i = j;
  }
  // A failed append clears 成 and ends the loop, so this one test covers the earlier appends too.
  if (!成 || !缓冲.追加("』")) 报错并中止("无法为字节串分配内存");
  return 缓冲.成字符串();
}

字符串 串列表示(const std::vector<字符串>& 文字们) { return 多态列表示(表示串, 文字们); }

}  // namespace 实现

}  // namespace 标准库::数据结构::字符串术
