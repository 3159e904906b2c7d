// 调试打印：任何 C++ 值经 转禾川值 成为通用值，"[禾川通用值打印] 标签: " + 描述 + "\n" 写到标准错误；
// 两种给法（一次给全、先给标签）一样；字面量打印为静态字节串，只给长度不给内容。
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tests/运行时支持库/原生/捕获标准错误.hpp"
#include "标准库/输入输出/笔.hpp"

namespace {

namespace 笔 = 标准库::输入输出::笔;

// Passed as a plain aggregate, it prints as a tuple of three in field order. The literal given for
// its middle field shows up as a static byte string.
struct 记录 {
  bool 成功;
  字符串 标准输出;
  std::int64_t 数;
};
// Used as a variant alternative, its two fields land directly in the constructor's tuple rather
// than in a nested one.
struct 两字段 {
  std::int64_t a;
  bool b;
};

int 某函数(int x) { return x; }

template <class T>
std::string 打印(const T& 值) {
  // The label is fixed here, so every expectation can start with the same 头.
  return 测试支持::捕获标准错误([&] { 笔::调试打印("标", 值); });
}

TEST(调试打印, 各种值的描述) {
  const std::string 头 = "[禾川通用值打印] 标: ";
  EXPECT_EQ(打印(std::pair<int, bool>{7, true}), 头 + "元组(2): [整数：7, 爻：阳]\n");
  // The length counts bytes: é takes two in UTF-8, so five characters give 6.
  EXPECT_EQ(打印(字符串::复制(std::string_view("héllo"))), 头 + "堆字节串（长度：6）\n");
  // Constructors are numbered from one, so alternative index 1 prints as 构造器(2).
  EXPECT_EQ(打印(std::variant<std::monostate, std::int64_t>{std::int64_t{5}}), 头 + "<构造器(2)：元组(1): [整数：5]>\n");
  EXPECT_EQ(打印(std::variant<std::monostate, std::int64_t>{}), 头 + "<构造器(1)：元组(0): []>\n");
  EXPECT_EQ(打印(std::variant<两字段, int>{两字段{1, false}}), 头 + "<构造器(1)：元组(2): [整数：1, 爻：阴]>\n");
  // An optional counts the other way round from the variant above: holding a value is constructor
  // 1, empty is constructor 2.
  EXPECT_EQ(打印(std::optional<int>{3}), 头 + "<构造器(1)：元组(1): [整数：3]>\n");
  EXPECT_EQ(打印(std::optional<int>{}), 头 + "<构造器(2)：元组(0): []>\n");
  EXPECT_EQ(打印(记录{true, "abc", -4}), 头 + "元组(3): [爻：阳, 静态字节串（长度：3）, 整数：-4]\n");
  EXPECT_EQ(打印(std::vector<int>{1, 2}), 头 + "元组(2): [整数：1, 整数：2]\n");
  EXPECT_EQ(打印(std::vector<int>{}), 头 + "元组(0): []\n");
  EXPECT_EQ(打印(std::tuple<>{}), 头 + "元组(0): []\n");
  EXPECT_EQ(打印(2.5), 头 + "小数：2.500000\n");
  EXPECT_EQ(打印(std::monostate{}), 头 + "（空值）\n");
  char 地址[64];
  // The address differs between runs, so the expected text is formatted at run time.
  std::snprintf(地址, sizeof 地址, "%p", reinterpret_cast<const void*>(&某函数));
  EXPECT_EQ(打印(&某函数), 头 + "函数指针：" + 地址 + "\n");
}

TEST(调试打印, 字面量是静态字节串两种给法一样) {
  const std::string 期望 = "[禾川通用值打印] 标: 静态字节串（长度：3）\n";
  EXPECT_EQ(测试支持::捕获标准错误([] { 笔::调试打印("标", "abc"); }), 期望);
  EXPECT_EQ(测试支持::捕获标准错误([] { 笔::调试打印("标")("abc"); }), 期望);
  EXPECT_EQ(测试支持::捕获标准错误([] { 笔::调试打印("标")(std::pair<int, bool>{7, true}); }),
            "[禾川通用值打印] 标: 元组(2): [整数：7, 爻：阳]\n");
  // 标签只写到首个零字节。
  EXPECT_EQ(测试支持::捕获标准错误([] { 笔::调试打印(字符串::复制(std::string_view("标\0签", 7)), 1); }),
            "[禾川通用值打印] 标: 整数：1\n");
}

}  // namespace
