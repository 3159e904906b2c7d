// 柯里化：一次给一个参数与一次给全得同一个结果；已给的参数按值存放，字面量照样不复制。
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "标准库/数据结构/函数操作.hpp"
#include "运行时支持库/原生/字符串.hpp"

namespace {

using 标准库::数据结构::函数操作::柯里化;

namespace 实现 {
// Each argument lands in its own decimal places, so a swapped or lost one changes the result: 1,
// "abc", 2 gives 1000 + 30 + 2 = 1032.
std::int64_t 三合(std::int64_t a, const 字符串& b, std::int64_t c) {
  return a * 1000 + static_cast<std::int64_t>(b.长度()) * 10 + c;
}
// Hands back the first text itself when the second is empty, which lets the tests inspect how
// currying stored that argument.
字符串 取首(const 字符串& a, const 字符串& b) { return b.空吗() ? a : b; }
std::int64_t 加一(std::int64_t a) { return a + 1; }
}  // namespace 实现

constexpr auto 三合 = 柯里化<&实现::三合>;
constexpr auto 取首 = 柯里化<&实现::取首>;
constexpr auto 加一 = 柯里化<&实现::加一>;

TEST(柯里化, 各种给法同一个结果) {
  const std::int64_t 全 = 三合(1, "abc", 2);
  EXPECT_EQ(全, 1032);
  EXPECT_EQ(三合(1)("abc")(2), 全);
  EXPECT_EQ(三合(1)("abc", 2), 全);
  const auto 半 = 三合(1);
  EXPECT_EQ(半("abc", 2), 全);
  // 1000 + 4 * 10 + 3 = 1043, from the same 半 that gave 1032 a line earlier.
  EXPECT_EQ(半("abcd", 3), 1043);  // 同一个部分应用可以再用，各次互不影响
  EXPECT_EQ(半("abc")(2), 全);
  EXPECT_EQ(加一(41), 42);
}

TEST(柯里化, 字面量经过部分应用不复制) {
  // Static storage gives the bytes a fixed address, so the pointer comparisons below can tell
  // sharing from copying.
  static constexpr char 字面[] = "字面量";
  const 字符串 r = 取首(字面)("");
  EXPECT_EQ(r.种类(), 字符串::字面量种类);
  EXPECT_EQ(r.数据(), 字面);  // 仍是程序映像里那段字节
  const 字符串 全 = 取首(字面, "");
  EXPECT_EQ(全.数据(), 字面);
}

TEST(柯里化, 已给的堆文字按值留住) {
  auto 部分 = 取首(字符串::复制(std::string_view("堆上的")));
  const 字符串 r = 部分("");  // 造它的临时值早已没了
  EXPECT_EQ(r.视图(), "堆上的");
  EXPECT_EQ(r.种类(), 字符串::堆种类);
}

}  // namespace
