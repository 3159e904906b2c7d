// 字符串术：文字的字节级与字符级操作。
//
// 字节级操作直接交给运行时服务；字符级操作的结果与“把文字拆成字符列表（`串转通字符`）、
// 逐个以 `字符串相等吗` 比较、再用 `通字符转串` 接起”相同（实现直接在字节上做）。
// 字符：非延续字节加其后的延续字节；文字开头的延续字节自成一个字符。字符位置从 0 起数字符。多参数操作可以一次给一个参数，
// 也可以一次给全，参数次序即下面所列。
// 失败：越界与超限是运行时的致命中止；`去除串开头`、`去除串结尾`、`获取子字符串` 的越界是事故
// “索引异常”，`字符转整数` 的越界是事故“序数超出范围”；比较与查找从不失败。
//
// 线程：无状态，除拼音服务首次使用时载入一次框架外。
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "运行时支持库/原生/字符串.hpp"
#include "运行时支持库/原生/字符串服务.hpp"
#include "标准库/数据结构/函数操作.hpp"

namespace 标准库::数据结构::字符串术 {

void 模块初始化();

// The direction only decides which match is found first; the position returned is counted from the
// start of the text either way.
enum class 搜索方向 { 左, 右 };

namespace 实现 {
// These take the full argument list at once. Other modules, such as the HTTP client, call them
// directly; the curried objects below are built from their addresses.
bool 字符串相等吗(const 字符串& a, const 字符串& b);
bool 是子字符串吗(const 字符串& 针, const 字符串& 文字);
bool 串开头是它吗(const 字符串& 开头, const 字符串& 文字);
bool 串结尾是它吗(const 字符串& 结尾, const 字符串& 文字);
字符串 去除串开头(const 字符串& 开头, const 字符串& 文字);
字符串 去除串结尾(const 字符串& 结尾, const 字符串& 文字);
// Both bounds count characters, and the end is exclusive: 1 and 3 on "a中bc" give "中b".
字符串 获取子字符串(std::int64_t 开始, std::int64_t 结束, const 字符串& 文字);
std::int64_t 串长度(const 字符串& 文字);
std::int64_t 字节长度(const 字符串& 文字);
std::optional<std::int64_t> 搜索单个(搜索方向 方向, const 字符串& 针, const 字符串& 文字);
std::optional<std::int64_t> 串从左搜索单个(const 字符串& 针, const 字符串& 文字);
std::optional<std::int64_t> 串从右搜索单个(const 字符串& 针, const 字符串& 文字);
std::vector<字符串> 串转通字符(const 字符串& 文字);
字符串 通字符转串(const std::vector<字符串>& 文字们);
字符串 字符串拼接(const 字符串& a, const 字符串& b);
字符串 间合(const 字符串& 分隔, const std::vector<字符串>& 文字们);
// 序数 counts bytes, not characters: "中" has length 3 here, so 1 points inside the character.
std::int64_t 字符转整数(const 字符串& 文字, std::int64_t 序数);
字符串 字节转字符串(std::int64_t 字节);
字符串 字符串转无调拼音(const 字符串& 文字);
字符串 字符串转拼音首字母(const 字符串& 文字);
bool 串组相等(const std::vector<字符串>& a, const std::vector<字符串>& b);
// Characters are compared exactly, without folding case, so "A" does not match "a".
bool 串是模糊子序列吗(const 字符串& 模式, const 字符串& 文字);
bool 串含非阿斯基字符吗(const 字符串& 文字);
// The text comes first here, unlike in 去除串开头 or 获取子字符串, so giving one argument fixes the text
// rather than the pattern.
字符串 串查找替换(const 字符串& 文字, const 字符串& 查找, const 字符串& 替换);
字符串 表示串(const 字符串& 文字);
字符串 串列表示(const std::vector<字符串>& 文字们);
}  // namespace 实现

using 数据结构::函数操作::柯里化;

// 同长且字节相同。
inline constexpr auto 字符串相等吗 = 柯里化<&实现::字符串相等吗>;
// Copies of the same function object, so these names accept both call forms as well.
inline constexpr auto 串相等 = 字符串相等吗;
inline constexpr auto 字符串相等 = 字符串相等吗;
// 针的字节出现在文字里。
inline constexpr auto 是子字符串吗 = 柯里化<&实现::是子字符串吗>;
// 开头的字符是文字的前一段（空开头总成立）。
inline constexpr auto 串开头是它吗 = 柯里化<&实现::串开头是它吗>;
// Bytes that match the end of the text do not suffice if they begin inside a character; an empty
// ending holds.
inline constexpr auto 串结尾是它吗 = 柯里化<&实现::串结尾是它吗>;
// 去掉与开头一样多的字符（不比较内容）；文字字符不够是事故“索引异常”。
inline constexpr auto 去除串开头 = 柯里化<&实现::去除串开头>;
// Counts characters from the end: an ending of two characters turns "a中b" into "a".
inline constexpr auto 去除串结尾 = 柯里化<&实现::去除串结尾>;
// 第 开始 个字符起取 结束 − 开始 个；不够则取余下全部；结束 < 开始 则取到末尾。
inline constexpr auto 获取子字符串 = 柯里化<&实现::获取子字符串>;
// 字符数。
inline constexpr auto 串长度 = 柯里化<&实现::串长度>;
// 字节数。
inline constexpr auto 字节长度 = 柯里化<&实现::字节长度>;
// 依方向（左：位置由小到大；右：由大到小）找针的字符是余下字符开头一段的第一个位置。
// 空针在非空文字里于最左／最右的字符位置找到；空文字里什么也找不到。
inline constexpr auto 搜索单个 = 柯里化<&实现::搜索单个>;
// 针首次出现的字符位置，或 可无。
inline constexpr auto 串从左搜索单个 = 柯里化<&实现::串从左搜索单个>;
// The last occurrence, still numbered from the left: "a" in "aba" gives 2. Without a match it
// gives 可无.
inline constexpr auto 串从右搜索单个 = 柯里化<&实现::串从右搜索单个>;
// 字符列表；接起来总得回原文字。
inline constexpr auto 串转通字符 = 柯里化<&实现::串转通字符>;
inline constexpr auto 获取字符 = 串转通字符;
// 依次接起。
inline constexpr auto 通字符转串 = 柯里化<&实现::通字符转串>;
inline constexpr auto 合并 = 通字符转串;
inline constexpr auto 串组合并 = 通字符转串;
// Joins exactly two texts, whereas 合并 takes one list.
inline constexpr auto 字符串拼接 = 柯里化<&实现::字符串拼接>;
// 相邻两段之间放分隔再接起。
inline constexpr auto 间合 = 柯里化<&实现::间合>;
// 字节序数处的字节（等于长度得 0）；序数大于长度是事故“序数超出范围”，负数是致命中止。
inline constexpr auto 字符转整数 = 柯里化<&实现::字符转整数>;
// 1 至 255 之外是致命中止。
inline constexpr auto 字节转字符串 = 柯里化<&实现::字节转字符串>;
inline constexpr auto 字符串转无调拼音 = 柯里化<&实现::字符串转无调拼音>;
inline constexpr auto 字符串转拼音首字母 = 柯里化<&实现::字符串转拼音首字母>;
// 个数相同且逐个相等。
inline constexpr auto 串组相等 = 柯里化<&实现::串组相等>;
// 模式的字符依次出现在文字里（不必相邻）；空模式总成立。
inline constexpr auto 串是模糊子序列吗 = 柯里化<&实现::串是模糊子序列吗>;
// 有字符的首字节大于 127。
inline constexpr auto 串含非阿斯基字符吗 = 柯里化<&实现::串含非阿斯基字符吗>;
// 文字、查找、替换：从左起，每处不重叠的查找换成替换。空的查找文字什么也不换，原样返回文字。
inline constexpr auto 串查找替换 = 柯里化<&实现::串查找替换>;
// "『" + 文字 + "』"，其中换行写作 "「：换行：」"、制表写作 "「：制表：」"、"』" 写作 "「：』：」"、
// 相连的 "「：" 写作 "「：「：：」"。
inline constexpr auto 表示串 = 柯里化<&实现::表示串>;
// 以 表示串 表示各元素的 多态列表示。
inline constexpr auto 串列表示 = 柯里化<&实现::串列表示>;

// "【" + 各元素的表示以 "，" 相隔 + "】"。
template <class F, class T>
字符串 多态列表示(F 元素表示, const std::vector<T>& 列) {
  std::vector<字符串> 片段;
  // n elements, n - 1 separators and two brackets make 2n + 1 pieces, so 7 for three elements. An
  // empty list pushes two pieces and yields "【】".
  片段.reserve(列.size() * 2 + 1);
  片段.push_back("【");
  for (std::size_t i = 0; i < 列.size(); ++i) {
    if (i > 0) 片段.push_back("，");
    片段.push_back(元素表示(列[i]));
  }
  片段.push_back("】");
  return 实现::通字符转串(片段);
}

// "可无"，或 "可有（" + 元素的表示 + "）"。
template <class F, class T>
字符串 可选值表示(F 元素表示, const std::optional<T>& 值) {
  // An absent value never reaches 元素表示, and stays distinct from a present one whose text is empty,
  // which gives "可有（）".
  if (!值.has_value()) return "可无";
  return 实现::通字符转串({"可有（", 元素表示(*值), "）"});
}

}  // namespace 标准库::数据结构::字符串术
