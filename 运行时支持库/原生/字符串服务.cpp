/*
 * Implements text operations on byte strings: search, slicing, splitting into UTF-8 characters,
 * joining and decoding a JSON string literal. Positions are byte offsets, and one out of range
 * ends the program, except in 禾川_字符串匹配, which answers false. Slices go through 片段成串, which serves
 * one-byte results from a table of ready-made literals and copies the rest. Joins and JSON
 * decoding reserve their full space in a 字节缓冲 first and then turn it into the result.
 */
#include "运行时支持库/原生/字符串服务.hpp"

#include <array>
#include <cstring>
#include <string_view>

#include "运行时支持库/原生/异常.hpp"

namespace {

// Continuation bytes are 0x80 to 0xBF. In the three bytes E4 B8 AD, only E4 fails this test and so
// starts a character.
constexpr bool 延续字节吗(unsigned char b) { return (b & 0xC0u) == 0x80u; }

// 256 个单字节文字放在程序映像里：单字节字符（ASCII 居多）不必各自分配。
constexpr char 单字节表[256][2] = {
#define HC_四(n) {char(n), 0}, {char(n + 1), 0}, {char(n + 2), 0}, {char(n + 3), 0}
#define HC_十六(n) HC_四(n), HC_四(n + 4), HC_四(n + 8), HC_四(n + 12)
#define HC_六十四(n) HC_十六(n), HC_十六(n + 16), HC_十六(n + 32), HC_十六(n + 48)
    HC_六十四(0), HC_六十四(64), HC_六十四(128), HC_六十四(192)
#undef HC_六十四
#undef HC_十六
#undef HC_四
};

template <std::size_t... I>
consteval std::array<字符串, 256> 造单字节串(std::index_sequence<I...>) {
  return {字符串(单字节表[I])...};
}
// Built at compile time as literals, so handing out a copy neither allocates nor touches a
// reference count.
constexpr std::array<字符串, 256> 单字节串 = 造单字节串(std::make_index_sequence<256>{});

// 一段字节成文字：单字节取现成的字面量，其余复制。
字符串 片段成串(const char* p, std::size_t n) {
  // The cast to unsigned char keeps bytes above 127 from becoming negative indexes.
  if (n == 1) return 单字节串[static_cast<unsigned char>(*p)];
  return 字符串::复制(p, n);
}

// 从 i 之后找下一个非延续字节；没有则为 n。
std::size_t 下个字符起点(const char* p, std::size_t n, std::size_t i) {
  std::size_t j = i + 1;
  while (j < n && 延续字节吗(static_cast<unsigned char>(p[j]))) ++j;
  return j;
}

}  // namespace

bool 禾川_字符串相等(const 字符串& a, const 字符串& b) { return a == b; }

// An empty 针 is found at position 0, so the answer is then true.
bool 禾川_是子字符串(const 字符串& 针, const 字符串& 文字) {
  return 文字.视图().find(针.视图()) != std::string_view::npos;
}

std::int64_t 禾川_字符串字节长度(const 字符串& 文字) { return static_cast<std::int64_t>(文字.长度()); }

std::int64_t 禾川_字符串字节数组长度(const 字符串& 文字) { return static_cast<std::int64_t>(文字.长度()); }

字节串 禾川_字符串获取字节数组(const 字符串& 文字) { return 文字; }

std::int64_t 禾川_字符转整数(const 字符串& 文字, std::int64_t 序数) {
  if (序数 < 0 || static_cast<std::uint64_t>(序数) > 文字.长度()) 报错并中止("字符串取字节：序数越界");
  // 序数等于长度时读到的是结尾零字节。
  return 文字.字节(static_cast<std::size_t>(序数));
}

// Zero is refused although the table has an entry for it; the accepted range is 1 to 255.
字符串 禾川_字节转字符串(std::int64_t 字节) {
  if (字节 < 1 || 字节 > 255) 报错并中止("字节转字符串只接受一至二百五十五之间的整数");
  return 单字节串[static_cast<std::size_t>(字节)];
}

字符串 禾川_子字符串从字节序数开始(const 字符串& 文字, std::int64_t 序数) {
  if (序数 < 0 || static_cast<std::uint64_t>(序数) > 文字.长度()) 报错并中止("取子字符串：序数越界");
  // Returning the whole text shares its bytes instead of copying them. An offset equal to the
  // length falls through and yields an empty string.
  if (序数 == 0) return 文字;
  const auto i = static_cast<std::size_t>(序数);
  return 片段成串(文字.数据() + i, 文字.长度() - i);
}

bool 禾川_字符串匹配(const 字符串& 文字, std::int64_t 序数, const 字符串& 模式) {
  if (序数 < 0 || static_cast<std::uint64_t>(序数) > 文字.长度()) return false;
  const auto i = static_cast<std::size_t>(序数);
  // Subtracting after the range check avoids the overflow that adding 模式's length to i could
  // cause.
  if (文字.长度() - i < 模式.长度()) return false;
  return std::memcmp(文字.数据() + i, 模式.数据(), 模式.长度()) == 0;
}

// If 序数 lands inside a character, the result is the rest of that character's continuation bytes,
// not the whole character.
字符串 禾川_字符串获取字节序数当前字符(const 字符串& 文字, std::int64_t 序数) {
  if (序数 < 0 || static_cast<std::uint64_t>(序数) >= 文字.长度()) 报错并中止("取 UTF-8 字符：序数越界");
  const auto i = static_cast<std::size_t>(序数);
  const std::size_t j = 下个字符起点(文字.数据(), 文字.长度(), i);
  return 片段成串(文字.数据() + i, j - i);
}

// 字符从位置 0 与每个非延续字节开始。文字若以延续字节开头，这些字节自成第一个字符：
// 结果不会多于数组的大小，接起来也原样得回整段文字，一个字节都不丢。
std::vector<字符串> 禾川_获取通字符(const 字符串& 文字) {
  const char* p = 文字.数据();
  const std::size_t n = 文字.长度();
  std::size_t 个数 = 0;
  // This count uses the same boundary rule as the loop below, so the reserved space matches the
  // number of pieces pushed.
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 || !延续字节吗(static_cast<unsigned char>(p[i]))) ++个数;
  }
  std::vector<字符串> 结果;
  结果.reserve(个数);
  for (std::size_t i = 0; i < n;) {
    const std::size_t j = 下个字符起点(p, n, i);
    结果.push_back(片段成串(p + i, j - i));
    i = j;
  }
  return 结果;
}

字符串 禾川_字符串拼接(const 字符串& a, const 字符串& b) {
  // The sum is taken in 64 bits, where two maximal lengths cannot overflow.
  const std::uint64_t 和 = static_cast<std::uint64_t>(a.长度()) + b.长度();
  if (和 >= (1ULL << 32)) 报错并中止("字符串拼接结果超过运行时长度上限");
  if (和 == 4294967295ULL) 报错并中止("字节串长度超过运行时上限");
  // With one side empty the other is returned as it is, sharing its bytes.
  if (b.空吗()) return a;
  if (a.空吗()) return b;
  字节缓冲 缓冲;
  // After this reservation the two appends need no further growth, which is why their results are
  // ignored.
  if (!缓冲.预留(static_cast<std::size_t>(和))) 报错并中止("无法为字节串分配内存");
  (void)缓冲.追加(a.数据(), a.长度());
  (void)缓冲.追加(b.数据(), b.长度());
  return 缓冲.成字符串();
}

字符串 禾川_通字符拼接(const 字符串* 文字们, std::size_t 数量) {
  std::uint64_t 和 = 0;
  for (std::size_t i = 0; i < 数量; ++i) {
    和 += 文字们[i].长度();
    // Testing at each step stops the sum long before it could wrap, however many pieces there are.
    if (和 > 4294967295ULL) 报错并中止("通字符拼接结果超过运行时长度上限");
  }
  if (和 == 4294967295ULL) 报错并中止("字节串长度超过运行时上限");
  if (和 == 0) return 字符串();
  字节缓冲 缓冲;
  if (!缓冲.预留(static_cast<std::size_t>(和))) 报错并中止("无法为字节串分配内存");
  for (std::size_t i = 0; i < 数量; ++i) (void)缓冲.追加(文字们[i].数据(), 文字们[i].长度());
  return 缓冲.成字符串();
}

// Returns the decoded text and the number of source bytes used, both quotes included, so a caller
// can continue at 开始 plus that number.
std::pair<字符串, std::int64_t> 禾川_字符串获取JSON字符串(const 字符串& 文字, std::int64_t 开始) {
  if (开始 < 0 || static_cast<std::uint64_t>(开始) >= 文字.长度()) 报错并中止("JSON 字符串开始序数越界");
  const char* p = 文字.数据();
  const std::size_t n = 文字.长度();
  const auto 起 = static_cast<std::size_t>(开始);
  if (p[起] != '"') 报错并中止("JSON字符串必须以引号开始");
  // 先找闭引号（跳过每个反斜杠后的那个字节），再解码两引号之间的字节。
  std::size_t 止 = 起 + 1;
  while (止 < n && p[止] != '"') 止 += (p[止] == '\\') ? 2 : 1;
  // A backslash as the last byte makes the scan jump to n + 1, so the test has to be >= and not
  // ==.
  if (止 >= n) 报错并中止("JSON字符串必须以引号结束");
  const auto 用掉 = static_cast<std::int64_t>(止 - 起 + 1);
  if (止 == 起 + 1) return {字符串(), 用掉};
  字节缓冲 缓冲;
  // Each escape shrinks two bytes to one, so the raw length is enough. For "a\nb" with its quotes,
  // 止 is 5, four bytes are reserved, three are written and 用掉 is 6.
  if (!缓冲.预留(止 - 起 - 1)) 报错并中止("无法为字节串分配内存");
  char* 写 = 缓冲.尾部();
  for (std::size_t i = 起 + 1; i < 止; ++i) {
    char c = p[i];
    if (c == '\\') {
      // p[++i] stays before 止, because the scan above stepped over each backslash together with
      // the byte after it.
      switch (p[++i]) {
        case '"': c = '"'; break;
        case '/': c = '/'; break;
        case '\\': c = '\\'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        default: 报错并中止("JSON字符串中的转义字符不合法");
      }
    }
    *写++ = c;
  }
  缓冲.已写入(static_cast<std::size_t>(写 - 缓冲.尾部()));
  return {缓冲.成字符串(), 用掉};
}
