// 字符串值本身：字面量不复制、堆字符串共享块、移动后为空、可含零字节、结尾零字节，
// 以及 字节缓冲 的增长与不经复制地成为字符串。引用计数的对错由 ASan 树看出（用后释放、泄漏）。
#include "运行时支持库/原生/字符串.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks who owns the bytes behind a string value and when they are shared, moved or released.
// Pointer comparisons show whether a copy took place, and 种类 tells literal storage from a heap
// block. The 字节缓冲 tests follow a block from being filled to being handed over to a string.
const char 静态字面[] = "静态";

TEST(字符串, 字面量不复制) {
  constexpr 字符串 空;
  EXPECT_EQ(空.长度(), 0u);
  EXPECT_TRUE(空.空吗());
  EXPECT_EQ(空.c串()[0], 0);
  const 字符串 s = 静态字面;
  EXPECT_EQ(s.数据(), 静态字面);  // 直接指着程序映像里的字节
  EXPECT_EQ(s.种类(), 字符串::字面量种类);
  // Two characters of three UTF-8 bytes make 6; the closing zero is not counted.
  EXPECT_EQ(s.长度(), 6u);
  const 字符串 副本 = s;
  EXPECT_EQ(副本.数据(), 静态字面);
  EXPECT_EQ(sizeof(字符串), 16u);
}

TEST(字符串, 堆字符串共享与释放) {
  std::string 源 = "运行时造的";
  字符串 甲 = 字符串::复制(源);
  源[0] = 'X';  // 复制之后与源无关
  EXPECT_EQ(甲.种类(), 字符串::堆种类);
  EXPECT_EQ(甲.视图(), "运行时造的");
  EXPECT_EQ(甲.数据()[甲.长度()], 0);
  std::vector<字符串> 许多(100, 甲);
  for (const auto& x : 许多) EXPECT_EQ(x.数据(), 甲.数据());  // 复制只加引用
  许多.clear();
  EXPECT_EQ(甲.视图(), "运行时造的");  // 副本都去了，块还在
  字符串 乙 = std::move(甲);
  EXPECT_TRUE(甲.空吗());  // NOLINT: 检查移动后的状态
  EXPECT_EQ(甲.种类(), 字符串::字面量种类);
  EXPECT_EQ(乙.视图(), "运行时造的");
  乙 = 乙;  // 自赋值不释放
  EXPECT_EQ(乙.视图(), "运行时造的");
  字符串 丙 = "字面";
  丙 = 乙;
  // Reassigning 乙 drops its reference while 丙 still holds the block, so the old text must survive
  // in 丙.
  乙 = "另一个";
  EXPECT_EQ(丙.视图(), "运行时造的");
  丙 = std::move(乙);
  EXPECT_EQ(丙.视图(), "另一个");
  EXPECT_EQ(字符串::复制("", 0).种类(), 字符串::字面量种类);  // 空文字不分配
}

TEST(字符串, 零字节与相等) {
  const 字符串 含零 = 字符串::复制("a\0b", 3);
  EXPECT_EQ(含零.长度(), 3u);
  EXPECT_EQ(含零.字节(1), 0);
  EXPECT_EQ(含零.字节(3), 0);  // 结尾零字节
  EXPECT_STREQ(含零.c串(), "a");  // 交给系统的只到第一个零字节
  EXPECT_FALSE(含零 == 字符串::复制("a\0c", 3));
  EXPECT_FALSE(含零 == 字符串("a"));
  EXPECT_TRUE(字符串("中") == 字符串::复制C串("中"));  // 字面量与堆字符串一样比较
  // The length comes from the literal's array size; a strlen would stop at the zero and give 1.
  EXPECT_EQ(字符串("a\0b").长度(), 3u);
}

TEST(字节缓冲, 增长与成字符串) {
  字节缓冲 缓冲;
  EXPECT_EQ(缓冲.长度(), 0u);
  EXPECT_STREQ(缓冲.数据(), "");
  std::string 期望;
  // Appending one byte at a time forces repeated growth, so bytes lost while moving to a larger
  // block would show in the final comparison.
  for (int i = 0; i < 10000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(缓冲.追加(&c, 1));
    期望 += c;
  }
  EXPECT_GE(缓冲.容量(), 10000u);
  EXPECT_LT(缓冲.容量(), 40000u);  // 倍增，不是逐次加一
  ASSERT_TRUE(缓冲.追加(std::string_view("\0z", 2)));
  期望 += std::string("\0z", 2);
  const 字符串 s = 缓冲.成字符串();
  EXPECT_EQ(s.视图(), 期望);
  EXPECT_EQ(s.数据()[s.长度()], 0);
  EXPECT_EQ(s.种类(), 字符串::堆种类);
  EXPECT_EQ(缓冲.长度(), 0u);  // 之后缓冲为空，还能再用
  ASSERT_TRUE(缓冲.追加("又"));
  EXPECT_EQ(缓冲.成字符串().视图(), "又");
  EXPECT_EQ(缓冲.成字符串().种类(), 字符串::字面量种类);  // 空缓冲得空文字
}

TEST(字节缓冲, 就地写入与移动) {
  字节缓冲 缓冲;
  ASSERT_TRUE(缓冲.预留(5));
  std::memcpy(缓冲.尾部(), "hello", 5);
  // Bytes copied to 尾部 do not count until 已写入 adds them to the length. 预留 has to come first so
  // that there is room for them.
  缓冲.已写入(5);
  EXPECT_STREQ(缓冲.数据(), "hello");
  // Taken before the move, so the later comparison covers both handovers: buffer to buffer, then
  // buffer to string.
  const char* 字节位置 = 缓冲.数据();
  字节缓冲 另 = std::move(缓冲);
  EXPECT_EQ(缓冲.长度(), 0u);  // NOLINT: 检查移动后的状态
  const 字符串 s = 另.成字符串();
  EXPECT_EQ(s.视图(), "hello");
  EXPECT_EQ(s.数据(), 字节位置);  // 块原样交给字符串，不复制
  ASSERT_TRUE(缓冲.追加("x"));
  缓冲.清空();
  EXPECT_EQ(缓冲.成字符串().视图(), "");
}

}  // namespace
