// 以当前续延调用：f 正常返回则其值即结果；调用逃逸函数则捕获立即以那个值返回，其间的一切被放弃
// （析构函数清理），并放回捕获时的当前处理器——从尝试运行的主体里逃出也一样。
#include <gtest/gtest.h>

#include <string>

#include "标准库/语言核心/异常.hpp"
#include "标准库/语言核心/续延.hpp"

namespace {

using namespace 标准库::语言核心::异常;
using 标准库::语言核心::续延::以当前续延调用;
using 标准库::语言核心::续延::逃逸;

// Both the function and the context have to match for two handlers to count as the same.
bool 相同(禾川_异常处理器 a, 禾川_异常处理器 b) { return a.调用 == b.调用 && a.上下文 == b.上下文; }

struct 计数析构 {
  int* 次数;
  ~计数析构() { ++*次数; }
};

TEST(以当前续延调用, 正常返回与逃逸) {
  EXPECT_EQ(以当前续延调用<int>([](逃逸<int>) { return 3; }), 3);
  int 析构 = 0;
  bool 逃逸之后还跑了 = false;
  const 字符串 r = 以当前续延调用<字符串>([&](逃逸<字符串> k) -> 字符串 {
    计数析构 守{&析构};
    // The call does not return. Control leaves through the frame of this lambda, which destroys
    // the guard on the way.
    k("逃出来的");
    逃逸之后还跑了 = true;
    return "没逃";
  });
  EXPECT_EQ(r.视图(), "逃出来的");
  EXPECT_FALSE(逃逸之后还跑了);
  EXPECT_EQ(析构, 1);
}

TEST(以当前续延调用, 每次捕获取一个新编号返回后注销) {
  // Compared relative to the last number, as other captures and tries in the process draw from the
  // same counter.
  const std::int64_t 前 = 禾川_上个续延异常编号();
  std::int64_t 编号 = 0;
  以当前续延调用<int>([&](逃逸<int>) {
    编号 = 禾川_上个续延异常编号();
    EXPECT_NE(禾川_获取续延异常处理器(编号).活动, nullptr);
    return 0;
  });
  EXPECT_EQ(编号, 前 + 1);
  EXPECT_EQ(禾川_获取续延异常处理器(编号).活动, nullptr);
}

TEST(以当前续延调用, 从尝试运行的主体里逃出放回外面的处理器) {
  const 禾川_异常处理器 之前 = 禾川_获取当前异常处理器();
  bool 处理器跑了 = false;
  const int r = 以当前续延调用<int>([&](逃逸<int> k) {
    return 尝试运行(
        [&]() -> int {
          // The escape passes through two tries. It is not an accident, so neither handler may
          // run, and the 0 below is never returned.
          尝试运行([&] { k(5); }, [&](const 字符串&) { 处理器跑了 = true; });
          return 0;
        },
        [&](const 字符串&) {
          处理器跑了 = true;
          return -1;
        });
  });
  EXPECT_EQ(r, 5);
  EXPECT_FALSE(处理器跑了);
  // Both inner handlers were current when the escape began, so the one from before the capture has
  // to be put back.
  EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 之前));
}

// 捕获在一个尝试运行的主体里，逃逸穿过两层内层尝试运行：之后再抛，到的是外层（捕获时的）处理器，
// 而不是被放弃的内层的。
TEST(以当前续延调用, 逃逸之后的抛出到捕获时的处理器) {
  std::string 记;
  尝试运行(
      [&] {
        // Taken inside the outer body, so this is the outer try's handler.
        const 禾川_异常处理器 捕获时 = 禾川_获取当前异常处理器();
        const int v = 以当前续延调用<int>([&](逃逸<int> k) {
          return 尝试运行(
              [&]() -> int {
                // The lambda needs its written return type: k(9) never returns, so there is no
                // value to deduce it from.
                return 尝试运行([&]() -> int { k(9); }, [&](const 字符串&) {
                  记 += "最内处理器;";
                  return 0;
                });
              },
              [&](const 字符串&) {
                记 += "内处理器;";
                return 0;
              });
        });
        记 += "得" + std::to_string(v) + ";";
        EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 捕获时));
        // Were an abandoned inner handler still current, this accident would go to a frame that no
        // longer exists.
        发生事故("之后");
      },
      [&](const 字符串& e) { 记 += "外处理器:" + std::string(e.视图()) + ";"; });
  EXPECT_EQ(记, "得9;外处理器:之后;");
}

TEST(以当前续延调用, 处理器里逃逸) {
  const 禾川_异常处理器 之前 = 禾川_获取当前异常处理器();
  const int r = 以当前续延调用<int>([](逃逸<int> k) {
    // The accident brings control into the handler, which leaves by escaping. The 11 is therefore
    // the result of the capture, and the try itself never returns.
    return 尝试运行([]() -> int { 发生事故("x"); }, [&](const 字符串&) -> int { k(11); });
  });
  EXPECT_EQ(r, 11);
  EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 之前));
}

}  // namespace
