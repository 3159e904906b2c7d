// 尝试运行与事故：最内层进行中的尝试运行接住；处理器里抛出的交给外一层；尝试运行无论怎样返回，
// 之前的处理器都被放回（后进先出）；每个尝试运行取一个新的续延编号，登记表按 16、翻倍长大；
// 被放弃的栈帧由析构函数清理；普通 C++ 异常不被当作事故。
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/运行时支持库/原生/捕获标准错误.hpp"
#include "标准库/语言核心/异常.hpp"

namespace {

using namespace 标准库::语言核心::异常;

// Two handlers are the same only if both the function and its context match; different tries may
// share the function.
bool 相同(禾川_异常处理器 a, 禾川_异常处理器 b) { return a.调用 == b.调用 && a.上下文 == b.上下文; }

struct 计数析构 {
  int* 次数;
  ~计数析构() { ++*次数; }
};

TEST(尝试运行, 不抛出则得主体的结果且处理器不跑) {
  int 处理次数 = 0;
  const int r = 尝试运行([] { return 7; }, [&](const 字符串&) { return ++处理次数; });
  EXPECT_EQ(r, 7);
  EXPECT_EQ(处理次数, 0);
}

TEST(尝试运行, 抛出则处理器以消息跑一次其结果即结果) {
  const 禾川_异常处理器 之前 = 禾川_获取当前异常处理器();
  int 析构 = 0;
  std::vector<std::string> 收到;
  bool 抛出之后还跑了 = false;
  const 字符串 r = 尝试运行(
      [&]() -> 字符串 {
        // Lives in the frame that the accident abandons, so the counter reaches 1 only if
        // unwinding runs destructors.
        计数析构 守{&析构};
        发生事故("x");
        抛出之后还跑了 = true;
        return "主体";
      },
      [&](const 字符串& e) -> 字符串 {
        收到.emplace_back(e.视图());
        return "处理器";
      });
  EXPECT_EQ(r.视图(), "处理器");
  EXPECT_EQ(收到, std::vector<std::string>{"x"});
  EXPECT_FALSE(抛出之后还跑了);
  EXPECT_EQ(析构, 1);  // 被放弃的帧已清理
  EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 之前));
}

TEST(尝试运行, 两种给法一样) {
  // The return type is written out because the body never returns a value from which it could be
  // deduced.
  auto 主体 = [] () -> int { 发生事故("y"); };
  // "y" has length 1, so each form must give 1 + 40 = 41.
  auto 处理器 = [](const 字符串& e) { return static_cast<int>(e.长度()) + 40; };
  EXPECT_EQ(尝试运行(主体)(处理器), 41);
  EXPECT_EQ(尝试运行(主体, 处理器), 41);
  EXPECT_EQ(内建尝试运行(主体, 处理器), 41);
}

TEST(尝试运行, 主体无结果也行) {
  std::string 记;
  尝试运行([&] { 记 += "体"; }, [&](const 字符串&) { 记 += "处"; });
  // The handler returns nothing either, so its only trace is what it appends to the record.
  尝试运行([&] { 发生事故("z"); }, [&](const 字符串& e) { 记 += e.视图(); });
  EXPECT_EQ(记, "体z");
}

TEST(尝试运行, 内层接住外层不知道且内层返回后再抛归外层) {
  std::string 记;
  尝试运行(
      [&] {
        // The inner try has returned by the time the second accident happens, so its handler must
        // no longer be current.
        尝试运行([&] { 发生事故("内"); }, [&](const 字符串& e) { 记 += "内处理器:" + std::string(e.视图()) + ";"; });
        记 += "内层之后;";
        发生事故("外");
      },
      [&](const 字符串& e) { 记 += "外处理器:" + std::string(e.视图()) + ";"; });
  EXPECT_EQ(记, "内处理器:内;内层之后;外处理器:外;");
}

TEST(尝试运行, 处理器里抛出的交给外一层) {
  std::string 记;
  尝试运行(
      [&] {
        尝试运行([] { 发生事故("一"); },
                 [&](const 字符串& e) {
                   记 += std::string(e.视图()) + ";";
                   // While a handler runs, its own try is already out of the way, so this goes one
                   // level outwards and the rest of the outer body is skipped.
                   发生事故("二");
                 });
        记 += "不该到这里;";
      },
      [&](const 字符串& e) { 记 += std::string(e.视图()) + ";"; });
  EXPECT_EQ(记, "一;二;");
}

// 每一层都确认：进入时当前处理器已是新捕手，内层不论怎样返回之后又是本层的捕手。
int 嵌套(int 层, std::vector<int>& 处理过的层) {
  // Taken before the try, so that body and handler can both compare with the state outside it.
  const 禾川_异常处理器 进入前 = 禾川_获取当前异常处理器();
  return 尝试运行(
      [&, 层] {
        const 禾川_异常处理器 本层 = 禾川_获取当前异常处理器();
        EXPECT_FALSE(相同(本层, 进入前)) << 层;
        if (层 == 0) 发生事故("底");
        const int 下面 = 嵌套(层 - 1, 处理过的层);
        // Reached only when the level below returned normally, either from its body or from its
        // handler.
        EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 本层)) << 层;
        return 下面 + 1;
      },
      [&, 层](const 字符串& e) -> int {
        EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 进入前)) << 层;  // 处理器跑时已放回先前的
        处理过的层.push_back(层);
        // 每隔十层再抛一次给外层，其余的接住了事。
        if (层 % 10 == 0 && 层 < 90) 发生事故(e);
        return 0;
      });
}

TEST(尝试运行, 嵌套一百层两条路都按后进先出放回处理器) {
  const 禾川_异常处理器 之前 = 禾川_获取当前异常处理器();
  std::vector<int> 处理过的层;
  const int r = 嵌套(99, 处理过的层);
  // 第 0 层接住并转抛，第 1 层接住：于是 1 至 99 层正常返回。
  EXPECT_EQ(处理过的层, (std::vector<int>{0, 1}));
  // Level 1 returns 0 from its handler, and levels 2 to 99 each add one: 98.
  EXPECT_EQ(r, 98);
  EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 之前));
}

TEST(尝试运行, 层层转抛时处理器由内向外各跑一次) {
  std::vector<int> 顺序;
  // Held in a std::function, because the lambda has to call itself.
  std::function<void(int)> 深入 = [&](int 层) {
    尝试运行(
        [&, 层] {
          if (层 == 99) 发生事故("底");
          深入(层 + 1);
        },
        [&, 层](const 字符串& e) {
          顺序.push_back(层);
          // Level 0 keeps the accident, as this test sets up no try outside it.
          if (层 > 0) 发生事故(e);
        });
  };
  const 禾川_异常处理器 之前 = 禾川_获取当前异常处理器();
  深入(0);
  ASSERT_EQ(顺序.size(), 100u);
  // Level 99 handles first and level 0 last, so entry i is 99 - i.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(顺序[i], 99 - i);
  EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 之前));
}

TEST(尝试运行, 处理器可取通用值任何值都能抛) {
  // The thrown pair reaches the handler as a general value of the tuple kind, whose field 0 holds
  // the 7.
  const int r = 尝试运行([]() -> int { 抛出异常(std::pair<int, bool>{7, true}); },
                         [](const 禾川值& v) {
                           EXPECT_EQ(v.种类(), 禾川值::元组种类);
                           return static_cast<int>(v.字段().at(0).整数值());
                         });
  EXPECT_EQ(r, 7);
  // 以字面量抛出的仍是文字：取字符串的处理器拿得到。
  const 字符串 e = 尝试运行([]() -> 字符串 { 抛出异常("字面的失败值"); }, [](const 字符串& m) { return m; });
  EXPECT_EQ(e.视图(), "字面的失败值");
}

TEST(尝试运行, 普通异常穿过它且处理器照样放回) {
  const 禾川_异常处理器 之前 = 禾川_获取当前异常处理器();
  bool 处理了 = false;
  // Ordinary exceptions are not caught, but the previous handler must still be put back while they
  // pass through.
  EXPECT_THROW(尝试运行([] { throw std::runtime_error("普通"); }, [&](const 字符串&) { 处理了 = true; }),
               std::runtime_error);
  EXPECT_FALSE(处理了);
  EXPECT_TRUE(相同(禾川_获取当前异常处理器(), 之前));
}

TEST(续延登记表, 每次尝试运行取一个新编号容量按十六翻倍) {
  for (int i = 0; i < 100; ++i) {
    // Numbers are compared with the last one given out, because earlier tests in the same process
    // have used some already.
    const std::int64_t 前 = 禾川_上个续延异常编号();
    std::int64_t 体内 = 0;
    尝试运行([&] {
      体内 = 禾川_上个续延异常编号();
      EXPECT_NE(禾川_获取续延异常处理器(体内).活动, nullptr);
    }, [](const 字符串&) {});
    EXPECT_EQ(体内, 前 + 1);
    EXPECT_EQ(禾川_上个续延异常编号(), 前 + 1);
    EXPECT_EQ(禾川_获取续延异常处理器(体内).活动, nullptr);  // 返回后注销
    // The expected size is the smallest of 16, 32, 64 and so on that is greater than the number:
    // 15 still fits in 16, while 16 needs 32.
    std::uint64_t 应有 = 16;
    while (应有 <= static_cast<std::uint64_t>(体内)) 应有 *= 2;
    EXPECT_EQ(禾川_续延异常表大小(), 应有) << 体内;
  }
}

TEST(模式匹配失败, 先调试打印再发生事故) {
  std::string 消息;
  // The capture surrounds the whole try, so the debug line is collected although the body is left
  // by an accident.
  const std::string 错误输出 = 测试支持::捕获标准错误([&] {
    尝试运行([] { 模式匹配失败(禾川值::构造器(3, {禾川值::整数(5)}), "某处只认前两种"); },
             [&](const 字符串& e) { 消息 = e.视图(); });
  });
  EXPECT_EQ(消息, "模式匹配错误，缺少分支：某处只认前两种");
  EXPECT_EQ(错误输出, "[禾川通用值打印] 模式匹配失败式: <构造器(3)：元组(1): [整数：5]>\n");
}

}  // namespace
