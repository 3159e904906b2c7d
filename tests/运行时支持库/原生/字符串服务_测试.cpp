// 文字的运行时服务：字节级结果、JSON 字符串读取、拼音退路，以及各个致命中止
// （在子进程里跑，逐字节核对两路输出与状态）。
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/测试支持/运行子程序.hpp"
#include "运行时支持库/原生/字符串服务.hpp"

// Pins down the text services byte by byte, including positions at the very end, embedded zero
// bytes and broken UTF-8. Calls that return are checked in this process, while the ones that must
// abort run in a helper program, one process per case. This declaration gives the tests direct
// access to the function that takes over a ready block, which the length limit test uses to build
// huge strings without filling them.
字符串 禾川_接管字符串块(char* 块, std::size_t 长度);

namespace {

// Copies the whole view with its length, so zero bytes survive into the comparison.
std::string 串(const 字符串& s) { return std::string(s.视图()); }

TEST(字符串服务, 相等与子串) {
  EXPECT_TRUE(禾川_字符串相等("", ""));
  EXPECT_FALSE(禾川_字符串相等("--help", "--help "));
  EXPECT_FALSE(禾川_字符串相等(字符串::复制("a\0b", 3), 字符串::复制("a\0c", 3)));
  EXPECT_TRUE(禾川_是子字符串("", ""));
  EXPECT_TRUE(禾川_是子字符串("", "abc"));
  EXPECT_TRUE(禾川_是子字符串("bc", "abc"));
  EXPECT_FALSE(禾川_是子字符串("abcd", "abc"));
  EXPECT_FALSE(禾川_是子字符串("ac", "abc"));
  // 零字节之后的部分也比较。
  EXPECT_TRUE(禾川_是子字符串(字符串::复制("\0z", 2), 字符串::复制("a\0z", 3)));
}

TEST(字符串服务, 字节与长度) {
  const 字符串 中文 = "中文字";
  EXPECT_EQ(禾川_字符串字节长度(中文), 9);
  EXPECT_EQ(禾川_字符串字节数组长度(中文), 9);
  EXPECT_EQ(禾川_字符串获取字节数组(中文).数据(), 中文.数据());  // 同一个值，不复制
  // The first byte of 中 is E4. Expecting 0xE4 also shows that the byte is read as unsigned and
  // does not come back negative.
  EXPECT_EQ(禾川_字符转整数("中", 0), 0xE4);
  EXPECT_EQ(禾川_字符转整数("abc", 3), 0);  // 读到结尾零字节
  EXPECT_EQ(串(禾川_字节转字符串(9)), "\t");
  // One raw byte is expected, not the two-byte UTF-8 encoding of code point 255.
  EXPECT_EQ(串(禾川_字节转字符串(255)), "\xFF");
  EXPECT_EQ(串(禾川_字节转字符串(1)), std::string(1, '\x01'));
}

TEST(字符串服务, 取子串与匹配) {
  EXPECT_EQ(串(禾川_子字符串从字节序数开始("abc", 0)), "abc");
  EXPECT_EQ(串(禾川_子字符串从字节序数开始("abc", 1)), "bc");
  // A start equal to the length is allowed and gives empty text; the abort table below covers
  // starts outside the range.
  EXPECT_EQ(串(禾川_子字符串从字节序数开始("abc", 3)), "");
  struct 例 {
    const char* 文;
    std::int64_t 序;
    const char* 模;
    bool 得;
  };
  // A position out of range gives false here, unlike taking a substring, which aborts. With a text
  // of length 3, the empty pattern matches at 3 but not at 4 or -1.
  for (const 例& c : std::vector<例>{{"abc", 0, "ab", true},
                                     {"abc", 1, "bc", true},
                                     {"abc", 1, "bcd", false},
                                     {"abc", 3, "", true},
                                     {"abc", 4, "", false},
                                     {"abc", -1, "", false},
                                     {"abc", 2, "b", false},
                                     {"", 0, "", true}}) {
    EXPECT_EQ(禾川_字符串匹配(字符串::复制C串(c.文), c.序, 字符串::复制C串(c.模)), c.得) << c.文 << " " << c.序;
  }
}

TEST(字符串服务, 序数处的字符) {
  const 字符串 文 = "a中b";
  EXPECT_EQ(串(禾川_字符串获取字节序数当前字符(文, 0)), "a");
  EXPECT_EQ(串(禾川_字符串获取字节序数当前字符(文, 1)), "中");
  // In a中b the character 中 occupies offsets 1 to 3, so offset 2 lands on its second byte and
  // leaves B8 AD.
  EXPECT_EQ(串(禾川_字符串获取字节序数当前字符(文, 2)), "\xB8\xAD");  // 字符中间：得其余下部分
  EXPECT_EQ(串(禾川_字符串获取字节序数当前字符(文, 4)), "b");
  EXPECT_EQ(串(禾川_字符串获取字节序数当前字符("中", 0)), "中");  // 到末尾为止
}

std::vector<std::string> 各串(const std::vector<字符串>& v) {
  std::vector<std::string> r;
  for (const auto& s : v) r.push_back(串(s));
  return r;
}

TEST(字符串服务, 拆成字符) {
  using V = std::vector<std::string>;
  EXPECT_EQ(各串(禾川_获取通字符("")), V{});
  EXPECT_EQ(各串(禾川_获取通字符("a中\tb")), (V{"a", "中", "\t", "b"}));
  // A zero byte is a character of its own and does not end the text.
  EXPECT_EQ(各串(禾川_获取通字符(字符串::复制("a\0b", 3))), (V{"a", std::string(1, '\0'), "b"}));
  // 半个字符：首字节自成一个，孤立的延续字节跟着前一个字符。
  EXPECT_EQ(各串(禾川_获取通字符("\xE4" "a\x80\x80" "b")), (V{"\xE4", "a\x80\x80", "b"}));
  // 以延续字节开头：这些字节自成第一个字符，一个字节也不丢。
  EXPECT_EQ(各串(禾川_获取通字符("\xB8\xAD" "文")), (V{"\xB8\xAD", "文"}));
  EXPECT_EQ(各串(禾川_获取通字符("\x80")), (V{"\x80"}));
}

TEST(字符串服务, 拼接) {
  EXPECT_EQ(串(禾川_字符串拼接("", "")), "");
  EXPECT_EQ(串(禾川_字符串拼接("ab", "")), "ab");
  // Both operands are measured by their stored length: two bytes, a and zero, plus three for 中
  // give 5.
  EXPECT_EQ(串(禾川_字符串拼接(字符串::复制("a\0", 2), "中")), std::string("a\0中", 5));
  // With a count of zero the array pointer may be null.
  EXPECT_EQ(串(禾川_通字符拼接(nullptr, 0)), "");
  const 字符串 段[] = {"a", "", "中", 字符串::复制C串("z")};
  const 字符串 结果 = 禾川_通字符拼接(段, 4);
  EXPECT_EQ(串(结果), "a中z");
  EXPECT_EQ(结果.数据()[结果.长度()], 0);
}

// 4294967294 字节的拼接要 4 GiB 内存写结果：只在设了 HC_BIG_MEMORY_TESTS=1 时跑。
// 两个输入是不预留的零页映射，不占内存；它们故意不释放（块不是 malloc 来的）。
TEST(字符串服务, 拼接恰到上限) {
  const char* 开 = std::getenv("HC_BIG_MEMORY_TESTS");
  if (开 == nullptr || std::string(开) != "1") GTEST_SKIP() << "设 HC_BIG_MEMORY_TESTS=1 才跑";
  auto 零串 = [](std::size_t n) -> const 字符串& {
    void* 块 = mmap(nullptr, 8 + n + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (块 == MAP_FAILED) std::abort();
    return *new 字符串(禾川_接管字符串块(static_cast<char*>(块), n));
  };
  // 2^31 plus 2^31 - 2 is 4294967294, exactly the limit, so this must succeed. The first and last
  // bytes are read to show that the result is in place from end to end.
  const 字符串 和 = 禾川_字符串拼接(零串(1ULL << 31), 零串((1ULL << 31) - 2));
  EXPECT_EQ(和.长度(), 禾川_字符串长度上限);
  EXPECT_EQ(和.字节(0), 0);
  EXPECT_EQ(和.字节(和.长度() - 1), 0);
}

// 开始 is the offset of the opening quote, and 用掉 counts source bytes from there with both quotes
// included. In x:"v", starting at 2, the value is v and 3 bytes are used.
struct JSON例 {
  std::string 文;
  std::int64_t 开始;
  std::string 得;
  std::int64_t 用掉;
};

TEST(字符串服务, JSON字符串) {
  // 用掉 measures the source, not the result. The case of seven escapes takes 7 × 2 + 2 = 16 bytes
  // and yields 7 characters. Raw control bytes inside the quotes are taken as they are.
  const std::vector<JSON例> 例们 = {
      {"\"a\\\"b\"", 0, "a\"b", 6},
      {"\"\"", 0, "", 2},
      {"x:\"v\",", 2, "v", 3},
      {"\"\\\\\\/\\b\\f\\n\\r\\t\"", 0, "\\/\b\f\n\r\t", 16},
      {"\"中\x01\t\" rest", 0, "中\x01\t", 7},
      {"\"a\\\\\"b\"", 0, "a\\", 5},  // 转义的反斜杠之后的引号就是闭引号
      {std::string("\"a\0b\"", 5), 0, std::string("a\0b", 3), 5},
  };
  for (const JSON例& c : 例们) {
    const auto [得, 用掉] = 禾川_字符串获取JSON字符串(字符串::复制(c.文), c.开始);
    EXPECT_EQ(串(得), c.得) << c.文;
    EXPECT_EQ(用掉, c.用掉) << c.文;
  }
}

TEST(字符串服务, 拼音退路) {
#if defined(__APPLE__)
  // GTEST_SKIP returns from the test, so the fallback expectations below do not run on this
  // platform.
  GTEST_SKIP() << "此平台用系统的转写框架";
#endif
  // The fallback keeps ASCII letters, in lower case, and digits. Spaces, punctuation and the
  // Chinese characters drop out.
  EXPECT_EQ(串(禾川_字符串转无调拼音("Hello, 世界 42!")), "hello42");
  EXPECT_EQ(串(禾川_字符串转拼音首字母("Hello World")), "helloworld");  // 退路不分首字母
  EXPECT_EQ(串(禾川_字符串转无调拼音("")), "");
  EXPECT_EQ(串(禾川_字符串转无调拼音("中文")), "");
  EXPECT_EQ(串(禾川_字符串转无调拼音("é1\xF0\x9F\x98\x80Z")), "1z");
  // 孤立的延续字节与 0xF8 以上的字节各跳一个；首字节声明的长度吞掉后面的字节，但不越过末尾。
  EXPECT_EQ(串(禾川_字符串转无调拼音("\x80" "a\xFF" "b")), "ab");
  // E4 announces three bytes, so a and b are swallowed with it and c remains.
  EXPECT_EQ(串(禾川_字符串转无调拼音("\xE4" "ab" "c")), "c");
  // F0 announces four bytes but two are left, so the skip has to stop at the end of the text.
  EXPECT_EQ(串(禾川_字符串转无调拼音("x\xF0" "a")), "x");
}

// 用例 is passed to the helper program as its argument and selects the call to make; 消息 is the
// expected error line without its newline.
struct 中止例 {
  const char* 用例;
  const char* 消息;
};

TEST(字符串服务, 致命中止) {
  const std::vector<中止例> 例们 = {
      {"取字节负", "字符串取字节：序数越界"},
      {"取字节过长", "字符串取字节：序数越界"},
      {"库取字节负", "字符串取字节：序数越界"},
      {"字节零", "字节转字符串只接受一至二百五十五之间的整数"},
      {"字节负", "字节转字符串只接受一至二百五十五之间的整数"},
      {"字节256", "字节转字符串只接受一至二百五十五之间的整数"},
      {"子串负", "取子字符串：序数越界"},
      {"子串过长", "取子字符串：序数越界"},
      {"取字符负", "取 UTF-8 字符：序数越界"},
      {"取字符等长", "取 UTF-8 字符：序数越界"},
      {"取字符空串", "取 UTF-8 字符：序数越界"},
      {"JSON开始负", "JSON 字符串开始序数越界"},
      {"JSON开始等长", "JSON 字符串开始序数越界"},
      {"JSON空串", "JSON 字符串开始序数越界"},
      {"JSON无开引号", "JSON字符串必须以引号开始"},
      {"JSON无闭引号", "JSON字符串必须以引号结束"},
      {"JSON闭引号被转义", "JSON字符串必须以引号结束"},
      {"JSON末尾反斜杠", "JSON字符串必须以引号结束"},
      {"JSON转义u", "JSON字符串中的转义字符不合法"},
      {"JSON转义x", "JSON字符串中的转义字符不合法"},
      {"拼接溢出", "字符串拼接结果超过运行时长度上限"},
      {"拼接恰超", "字节串长度超过运行时上限"},
      {"拼接上限加一", "字节串长度超过运行时上限"},
      {"通拼溢出", "通字符拼接结果超过运行时长度上限"},
      {"通拼恰超", "字节串长度超过运行时上限"},
      {"间合溢出", "通字符拼接结果超过运行时长度上限"},
      {"接管超长", "字节串长度超过运行时上限"},
  };
  const std::string 程序 = 测试支持::试验程序("字符串服务_程序");
  for (const 中止例& c : 例们) {
    // A fresh process per case is needed because each expected outcome ends the process that
    // produces it.
    const auto r = 测试支持::运行子程序({程序, c.用例});
    // The helper prints this when it could not set up its large mapping. That counts as a failure,
    // but the loop goes on so the remaining cases are still reported.
    if (r.标准输出 == "无法映射\n") {
      ADD_FAILURE() << c.用例 << "：本机不给不预留的大映射";
      continue;
    }
    EXPECT_EQ(r.退出码, 1) << c.用例;
    EXPECT_EQ(r.标准输出, "") << c.用例;
    // The entire error output is compared, so any extra line beside the message fails the case.
    EXPECT_EQ(r.错误输出, std::string(c.消息) + "\n") << c.用例;
  }
}

}  // namespace
