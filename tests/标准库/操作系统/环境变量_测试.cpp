// 获取环境变量：设了的给 (真, 值)，设为空的给 (真, "")，没设的给 (假, "")；名字只看到首个零字节。
#include <gtest/gtest.h>

#include <cstdlib>

#include "标准库/操作系统/环境变量.hpp"

namespace {

using 标准库::操作系统::环境变量::获取环境变量;

TEST(环境变量, 设了空了没设) {
  ::setenv("HC_试验_有值", "值 = 带空格\t与制表符", 1);
  ::setenv("HC_试验_空", "", 1);
  ::unsetenv("HC_试验_没有");

  const auto 有值 = 获取环境变量(字符串("HC_试验_有值"));
  EXPECT_TRUE(有值.first);
  EXPECT_EQ(有值.second.视图(), "值 = 带空格\t与制表符");
  EXPECT_EQ(有值.second.种类(), 字符串::堆种类);  // 复制成新文字

  const auto 空 = 获取环境变量("HC_试验_空");
  EXPECT_TRUE(空.first);
  // An empty value and a missing variable both give an empty text; the flag is what tells them
  // apart.
  EXPECT_TRUE(空.second.空吗());

  const auto 没有 = 获取环境变量("HC_试验_没有");
  EXPECT_FALSE(没有.first);
  EXPECT_TRUE(没有.second.空吗());

  // 名字里的零字节之后不算名字。
  const auto 截断 = 获取环境变量(字符串::复制(std::string_view("HC_试验_有值\0其后", 23)));
  // The 23 bytes are 16 for the name, one zero and 6 for 其后. The lookup still finds the variable,
  // so it used the first 16.
  EXPECT_TRUE(截断.first);
  EXPECT_EQ(截断.second.视图(), "值 = 带空格\t与制表符");

  // 读到的是当时的环境。
  ::setenv("HC_试验_有值", "新值", 1);
  // The value was changed after the earlier lookups, so a result remembered from them would fail
  // here.
  EXPECT_EQ(获取环境变量("HC_试验_有值").second.视图(), "新值");
  ::unsetenv("HC_试验_有值");
  ::unsetenv("HC_试验_空");
}

}  // namespace
