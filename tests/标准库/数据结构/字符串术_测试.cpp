// 字符串术：字符级操作的结果（含半个字符、以延续字节开头的文字）、事故、显示形式，
// 以及字节上的实现与“拆成字符列表再做”的定义在一批小文字上逐一吻合。
#include "标准库/数据结构/字符串术.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "标准库/语言核心/异常.hpp"

namespace {

using namespace 标准库::数据结构::字符串术;
using 标准库::语言核心::异常::尝试运行;
using 可选 = std::optional<std::int64_t>;

std::string 串(const 字符串& s) { return std::string(s.视图()); }
字符串 文(const std::string& s) { return 字符串::复制(s); }

// 主体抛出的事故消息；没有事故时为“（无事故）”。
template <class F>
std::string 事故(F 主体) {
  // Body and handler both return a text, so a test can compare one string whether or not the body
  // threw.
  return 串(尝试运行(
      [&]() -> 字符串 {
        主体();
        return "（无事故）";
      },
      [](const 字符串& 消息) { return 消息; }));
}

TEST(字符串术, 相等) {
  EXPECT_FALSE(字符串相等吗("--help", "--help "));
  EXPECT_TRUE(字符串相等吗("", ""));
  EXPECT_TRUE(串相等("中", 文("中")));
  EXPECT_FALSE(字符串相等("a", "b"));
}

TEST(字符串术, 间合与通字符转串) {
  EXPECT_EQ(串(间合(" ", std::vector<字符串>{"-batch", "--"})), "-batch --");
  EXPECT_EQ(串(间合(" ", std::vector<字符串>{})), "");
  EXPECT_EQ(串(间合("，", std::vector<字符串>{"x"})), "x");
  EXPECT_EQ(串(间合("、")(std::vector<字符串>{"x", "", "z"})), "x、、z");
  EXPECT_EQ(串(间合("", std::vector<字符串>{"a", "b"})), "ab");
  EXPECT_EQ(串(通字符转串(std::vector<字符串>{"a", "中", ""})), "a中");
  EXPECT_EQ(串(合并(std::vector<字符串>{})), "");
  EXPECT_EQ(串(串组合并(std::vector<字符串>{"x", "y"})), "xy");
  EXPECT_EQ(串(字符串拼接("中")("文")), "中文");
}

TEST(字符串术, 长度) {
  EXPECT_EQ(串长度("中文字"), 3);
  EXPECT_EQ(字节长度("中文字"), 9);
  EXPECT_EQ(串长度(""), 0);
  // The literal is split in two because "a" is a hex digit and would otherwise be read as part of
  // the \xAD escape.
  EXPECT_EQ(串长度("\xB8\xAD" "a"), 2);  // 开头的延续字节自成一个字符
  EXPECT_EQ(串长度("a\x80\x80"), 1);
}

TEST(字符串术, 获取子字符串) {
  struct 例 {
    std::int64_t 始, 止;
    const char* 文;
    const char* 得;
  };
  // Positions count characters and the end is exclusive. An end past the text is clamped, so 1 to
  // 10 of "abc" gives "bc", and a start equal to the length gives an empty text. The last row
  // shows a truncated character taken as one unit.
  for (const 例& c : std::vector<例>{{0, 2, "abc", "ab"},
                                     {1, 10, "abc", "bc"},
                                     {3, 3, "abc", ""},
                                     {3, 9, "abc", ""},
                                     {2, 0, "abcd", "cd"},  // 止 < 始：取到末尾
                                     {1, 2, "中文字", "文"},
                                     {0, 0, "", ""},
                                     {1, 2, "a\xE4\xB8" "b", "\xE4\xB8"}}) {
    EXPECT_EQ(串(获取子字符串(c.始, c.止, 字符串::复制C串(c.文))), c.得) << c.始 << " " << c.止 << " " << c.文;
  }
  EXPECT_EQ(串(获取子字符串(0)(2)("abc")), "ab");
  // A start beyond the length throws, even by one; for "abc" 3 is still accepted and 4 is not.
  // With an empty text, 1 is already too far.
  EXPECT_EQ(事故([] { 获取子字符串(4, 5, "abc"); }), "索引异常");
  EXPECT_EQ(事故([] { 获取子字符串(-1, 2, "abc"); }), "索引异常");
  EXPECT_EQ(事故([] { 获取子字符串(1, 2, ""); }), "索引异常");
}

TEST(字符串术, 搜索) {
  struct 例 {
    const char* 针;
    const char* 文;
    可选 左, 右;
  };
  // Results are character indices, so 文 in "中文中文" is at 1 and 3. Matches may overlap: "aa" in
  // "aaa" is found at 0 and at 1. An empty needle matches at the first and the last character, not
  // past the end, and an empty text has no match even for an empty needle.
  for (const 例& c : std::vector<例>{
           {"/", "a/b/c", 1, 3},
           {"/", "abc", std::nullopt, std::nullopt},
           {"", "abc", 0, 2},
           {"", "中文", 0, 1},
           {"", "", std::nullopt, std::nullopt},
           {"a", "", std::nullopt, std::nullopt},
           {"文", "中文中文", 1, 3},
           {"aa", "aaa", 0, 1},
           {"abcd", "abc", std::nullopt, std::nullopt},
           {"\xB8\xAD", "a中", std::nullopt, std::nullopt},  // 字节在，但落在字符中间
           {"\xE4\xB8", "a中", std::nullopt, std::nullopt},  // 只是字符的前半
           {"\xE4\xB8", "\xE4\xB8" "a", 0, 0},
       }) {
    EXPECT_EQ(串从左搜索单个(字符串::复制C串(c.针), 字符串::复制C串(c.文)), c.左) << c.针 << " 于 " << c.文;
    EXPECT_EQ(串从右搜索单个(字符串::复制C串(c.针), 字符串::复制C串(c.文)), c.右) << c.针 << " 于 " << c.文;
  }
  EXPECT_EQ(搜索单个(搜索方向::右)("/")("a/b/c"), 可选(3));
}

TEST(字符串术, 开头结尾) {
  EXPECT_TRUE(串开头是它吗("HTTP/")("HTTP/1.1 200 OK"));
  EXPECT_FALSE(串开头是它吗("HTTP/1.1 200 OK", "HTTP/"));
  EXPECT_TRUE(串开头是它吗("", ""));
  EXPECT_TRUE(串开头是它吗("中", "中文"));
  EXPECT_FALSE(串开头是它吗("\xE4", "中文"));  // 半个字符不是开头的一个字符
  EXPECT_TRUE(串结尾是它吗(".db", "a.db"));
  EXPECT_TRUE(串结尾是它吗("", "a"));
  EXPECT_TRUE(串结尾是它吗("a.db", "a.db"));
  EXPECT_FALSE(串结尾是它吗("xa.db", "a.db"));
  // 中 is E4 B8 AD. Its last two bytes do not form a character of their own inside it, but they do
  // in the next line, where nothing precedes them.
  EXPECT_FALSE(串结尾是它吗("\xB8\xAD", "中"));  // 字符的后半
  EXPECT_TRUE(串结尾是它吗("\xB8\xAD", "\xB8\xAD"));
}

TEST(字符串术, 去除开头结尾) {
  EXPECT_EQ(串(去除串开头("/x", "/x/y")), "/y");
  EXPECT_EQ(串(去除串开头("甲乙", "中文字")), "字");  // 只数字符，不比较
  EXPECT_EQ(串(去除串开头("", "abc")), "abc");
  EXPECT_EQ(串(去除串开头("abc", "abc")), "");
  EXPECT_EQ(串(去除串结尾(".db", "a.db")), "a");
  EXPECT_EQ(串(去除串结尾("x")("中文")), "中");
  // Since these functions count characters without comparing them, the one thing that can go wrong
  // is a prefix or suffix with more characters than the text.
  EXPECT_EQ(事故([] { 去除串开头("abcd", "abc"); }), "索引异常");
  EXPECT_EQ(事故([] { 去除串结尾("中文", "a"); }), "索引异常");
}

TEST(字符串术, 字节操作) {
  // The index counts bytes. The position just past the end gives 0 and the next one throws.
  EXPECT_EQ(字符转整数("abc", 1), 'b');
  EXPECT_EQ(字符转整数("abc", 3), 0);
  EXPECT_EQ(事故([] { 字符转整数("abc", 4); }), "序数超出范围");
  EXPECT_EQ(串(字节转字符串(9)), "\t");
}

// Turns the library's texts into std::string so that whole lists can be compared and printed by
// the test framework.
std::vector<std::string> 各串(const std::vector<字符串>& v) {
  std::vector<std::string> r;
  for (const auto& x : v) r.push_back(串(x));
  return r;
}

TEST(字符串术, 字符列表) {
  using V = std::vector<std::string>;
  EXPECT_EQ(各串(串转通字符("a中\n")), (V{"a", "中", "\n"}));
  EXPECT_EQ(各串(获取字符("")), V{});
  // Stray continuation bytes, a lead byte without its tail and a whole character with an extra
  // byte, mixed so that splitting has to cope with each of them.
  const 字符串 乱 = "\xAD\xAD" "a\xE4" "中\x80";
  EXPECT_EQ(串(通字符转串(串转通字符(乱))), 串(乱));  // 拆开再接起，一字节不差
}

TEST(字符串术, 查找替换) {
  struct 例 {
    const char* 文;
    const char* 找;
    const char* 替;
    const char* 得;
  };
  // In "aaa" the match at 0 is replaced and the search goes on at 2, where a single "a" is left,
  // giving "ba".
  for (const 例& c : std::vector<例>{
           {"a-b-c", "-", "+", "a+b+c"},
           {"aaa", "aa", "b", "ba"},  // 不重叠，从左起
           {"abab", "ab", "", ""},
           {"中文中", "中", "X", "X文X"},
           {"abc", "x", "y", "abc"},
           {"", "a", "b", ""},
           {"abc", "", "X", "abc"},  // 空的查找文字：什么也不替换，原样返回
           {"a中", "\xB8\xAD", "X", "a中"},  // 字符中间的字节不算
           {"a\nb", "\n", "「：换行：」", "a「：换行：」b"},
       }) {
    EXPECT_EQ(串(串查找替换(字符串::复制C串(c.文), 字符串::复制C串(c.找), 字符串::复制C串(c.替))), c.得)
        << c.文 << " / " << c.找;
  }
  // The curried order is text, sought, replacement, unlike the search functions, which take the
  // needle first.
  EXPECT_EQ(串(串查找替换("a.b")(".")("/")), "a/b");
}

TEST(字符串术, 显示形式) {
  EXPECT_EQ(串(表示串("")), "『』");
  EXPECT_EQ(串(表示串("a\tb\n")), "『a「：制表：」b「：换行：」』");
  // The closing quote is escaped because it would otherwise end the shown text early; the opening
  // one stays as it is.
  EXPECT_EQ(串(表示串("『引』")), "『『引「：』：」』");
  EXPECT_EQ(串(表示串("x「：y")), "『x「：「：：」y』");
  // The first 「 is followed by another 「 and stays. The second forms the pair 「： and becomes
  // 「：「：：」. The last ： stands alone and stays.
  EXPECT_EQ(串(表示串("「「：：")), "『「「：「：：」：』");  // 单个「与单个：照原样
  EXPECT_EQ(串(表示串("\r")), "『\r』");
  EXPECT_EQ(串(串列表示(std::vector<字符串>{})), "【】");
  EXPECT_EQ(串(串列表示(std::vector<字符串>{"a", "b\n"})), "【『a』，『b「：换行：」』】");
  // A formatter for the elements, passed in because the list and optional displays work for any
  // element type.
  auto 数 = [](std::int64_t n) { return 字符串::复制(std::to_string(n)); };
  EXPECT_EQ(串(多态列表示(数, std::vector<std::int64_t>{1, -2, 3})), "【1，-2，3】");
  EXPECT_EQ(串(可选值表示(数, 可选(7))), "可有（7）");
  EXPECT_EQ(串(可选值表示(数, 可选())), "可无");
  EXPECT_EQ(串(可选值表示(表示串, std::optional<字符串>(字符串("x")))), "可有（『x』）");
}

TEST(字符串术, 串组与模糊子序列) {
  using L = std::vector<字符串>;
  EXPECT_TRUE(串组相等(L{}, L{}));
  EXPECT_TRUE(串组相等(L{"a", "中"})(L{"a", 文("中")}));
  EXPECT_FALSE(串组相等(L{"a"}, L{"a", ""}));
  EXPECT_FALSE(串组相等(L{"a", "b"}, L{"a", "c"}));
  EXPECT_TRUE(串是模糊子序列吗("", ""));
  EXPECT_TRUE(串是模糊子序列吗("", "abc"));
  EXPECT_TRUE(串是模糊子序列吗("ac", "abc"));
  EXPECT_TRUE(串是模糊子序列吗("中字", "中文字"));
  // Order matters in the first case and multiplicity in the next: "aa" needs two separate
  // characters in the text.
  EXPECT_FALSE(串是模糊子序列吗("ca", "abc"));
  EXPECT_FALSE(串是模糊子序列吗("aa", "a"));
  EXPECT_FALSE(串是模糊子序列吗("\xE4", "中"));
  EXPECT_FALSE(串含非阿斯基字符吗("plain ascii\x7F"));
  EXPECT_TRUE(串含非阿斯基字符吗("ab中"));
  EXPECT_TRUE(串含非阿斯基字符吗("\x80"));
  EXPECT_FALSE(串含非阿斯基字符吗("a\x80"));  // 延续字节属于字符 a，首字节是 ASCII
}

// ——字符列表上的定义，照字面做：拆开、逐个比较、再接起。——

using 列 = std::vector<std::string>;

// Tells whether 头 occurs in 全 at index 自. 自 must not exceed 全.size(), or the unsigned subtraction
// wraps around; the callers below keep to that. An empty 头 matches at any valid index.
bool 列开头(const 列& 头, const 列& 全, std::size_t 自 = 0) {
  if (全.size() - 自 < 头.size()) return false;
  for (std::size_t i = 0; i < 头.size(); ++i) {
    if (头[i] != 全[自 + i]) return false;
  }
  return true;
}

// Tries the indices from the front or from the back and returns the first hit. An empty 全 has no
// index to try, so even an empty needle gives nothing, just as the library's table expects.
可选 列搜索(bool 向左, const 列& 针, const 列& 全) {
  for (std::size_t k = 0; k < 全.size(); ++k) {
    const std::size_t i = 向左 ? k : 全.size() - 1 - k;
    if (列开头(针, 全, i)) return static_cast<std::int64_t>(i);
  }
  return std::nullopt;
}

// 找 must not be empty: an empty one would match without moving i, and the loop would never end.
std::string 列替换(const 列& 全, const 列& 找, const std::string& 替) {
  std::string r;
  for (std::size_t i = 0; i < 全.size();) {
    // After a match i jumps over the whole of it, which makes the matches non-overlapping from the
    // left.
    if (列开头(找, 全, i)) {
      r += 替;
      i += 找.size();
    } else {
      r += 全[i++];
    }
  }
  return r;
}

// Joins the half-open range from 始 to 止; an end past the list is clamped and an empty range gives
// an empty text.
std::string 接(const 列& l, std::size_t 始, std::size_t 止) {
  std::string r;
  for (std::size_t i = 始; i < 止 && i < l.size(); ++i) r += l[i];
  return r;
}

// 由 a、E4、B8、AD 四个字节拼成的全部短文字：ASCII、首字节、延续字节、完整的“中”与各种半截。
std::vector<std::string> 小文字(std::size_t 最长) {
  // The list is its own work queue: texts appended here are visited later by the same loop. It
  // grows while being walked, so the loop uses an index; iterators could be invalidated by
  // push_back.
  std::vector<std::string> r{""};
  for (std::size_t 起 = 0; 起 < r.size(); ++起) {
    // Texts of full length are kept but not extended, which is what ends the loop.
    if (r[起].size() == 最长) continue;
    for (const char b : {'a', '\xE4', '\xB8', '\xAD'}) r.push_back(r[起] + b);
  }
  return r;
}

TEST(字符串术, 字节实现与字符列表定义吻合) {
  const auto 文们 = 小文字(5);
  const auto 针们 = 小文字(3);
  // 1 + 4 + 16 + 64 + 256 + 1024 = 1365, the number of texts of length 0 to 5 over four bytes.
  ASSERT_EQ(文们.size(), 1365u);
  for (const std::string& t : 文们) {
    const 字符串 T = 文(t);
    // This split is the basis of the expectations below, so they hold relative to 串转通字符; the 字符列表
    // test checks that function by itself.
    const 列 tl = 各串(串转通字符(T));
    ASSERT_EQ(串长度(T), static_cast<std::int64_t>(tl.size())) << t;
    for (std::int64_t 始 = 0; 始 <= static_cast<std::int64_t>(tl.size()); ++始) {
      // Runs one past the length so that clamping of the end is covered as well.
      for (std::int64_t 止 = 0; 止 <= static_cast<std::int64_t>(tl.size()) + 1; ++止) {
        // An end before the start means "to the end of the text", as in 2, 0 of "abcd" giving
        // "cd".
        const std::string 期 = 接(tl, 始, 止 < 始 ? tl.size() : 止);
        ASSERT_EQ(串(获取子字符串(始, 止, T)), 期) << t << " " << 始 << " " << 止;
      }
    }
    for (const std::string& n : 针们) {
      const 字符串 N = 文(n);
      const 列 nl = 各串(串转通字符(N));
      ASSERT_EQ(串开头是它吗(N, T), 列开头(nl, tl)) << n << " | " << t;
      // The length test has to come first; it keeps the subtraction from wrapping when the needle
      // is longer than the text.
      const bool 尾 = nl.size() <= tl.size() && 列开头(nl, tl, tl.size() - nl.size());
      ASSERT_EQ(串结尾是它吗(N, T), 尾) << n << " | " << t;
      ASSERT_EQ(串从左搜索单个(N, T), 列搜索(true, nl, tl)) << n << " | " << t;
      ASSERT_EQ(串从右搜索单个(N, T), 列搜索(false, nl, tl)) << n << " | " << t;
      // 列替换 cannot handle an empty search text; the library's answer for it is fixed in the 查找替换
      // table.
      if (!n.empty()) {
        ASSERT_EQ(串(串查找替换(T, N, "X")), 列替换(tl, nl, "X")) << n << " | " << t;
      }
      // With more characters in the needle than in the text these calls would throw 索引异常 instead
      // of returning.
      if (nl.size() <= tl.size()) {
        ASSERT_EQ(串(去除串开头(N, T)), 接(tl, nl.size(), tl.size())) << n << " | " << t;
        ASSERT_EQ(串(去除串结尾(N, T)), 接(tl, 0, tl.size() - nl.size())) << n << " | " << t;
      }
      // 模糊子序列：贪心地逐个找。
      std::size_t m = 0;
      // Adds 1 to m on a match: for "ac" in "abc" it goes 1, 1, 2 and reaches the needle's length.
      for (std::size_t i = 0; i < tl.size() && m < nl.size(); ++i) m += (tl[i] == nl[m]);
      ASSERT_EQ(串是模糊子序列吗(N, T), m == nl.size()) << n << " | " << t;
    }
    bool 非阿斯基 = false;
    // Looks at the first byte of each character alone, so a continuation byte attached to an ASCII
    // letter does not count.
    for (const auto& c : tl) 非阿斯基 = 非阿斯基 || static_cast<unsigned char>(c[0]) > 127;
    ASSERT_EQ(串含非阿斯基字符吗(T), 非阿斯基) << t;
  }
}

}  // namespace
