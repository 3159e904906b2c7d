// 传输控制协议库：结果对到四种情形的转换、事件位的判断，以及经库操作的一次回环往来。
#include "标准库/网络/传输控制协议.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

namespace 协 = 标准库::网络::传输控制协议;
using 协::操作结果;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On a failed result
// the test is marked as failed and goes on with a default value.
template <class T>
T 成功值(const 操作结果<T>& 结果) {
  EXPECT_EQ(结果.index(), 0u) << "不是操作成功";
  if (const auto* 成 = std::get_if<协::操作成功<T>>(&结果)) return 成->值;
  return T{};
}

TEST(传输控制协议, 转换操作结果依码分四种) {
  using 结 = 操作结果<std::int64_t>;
  struct 例 {
    std::int64_t 码;
    std::size_t 情形;
  };
  // 0, 1 and 2 select the alternative with the same index; any other code, negative or the
  // positive 3, ends up in the fourth.
  const 例 表[] = {{0, 0}, {1, 1}, {2, 2}, {-22, 3}, {-20002, 3}, {3, 3}};
  for (const auto& e : 表) {
    const 结 r = 协::转换操作结果(std::pair<std::int64_t, std::int64_t>{e.码, 42});
    EXPECT_EQ(r.index(), e.情形) << e.码;
    // The first two alternatives carry the value 42 along, while the fourth keeps the code itself.
    if (e.情形 <= 1) {
      EXPECT_EQ(e.情形 == 0 ? std::get<0>(r).值 : std::get<1>(r).值, 42);
    }
    if (e.情形 == 3) {
      EXPECT_EQ(std::get<3>(r).结果码, e.码);
    }
  }
}

TEST(传输控制协议, 事件判断) {
  struct 例 {
    std::int64_t 事件;
    bool 可读, 可写, 错误, 挂断;
  };
  // The bits are 1 readable, 2 writable, 4 error and 8 hang-up, so 5 is readable with an error and
  // 10 is writable with a hang-up.
  const 例 表[] = {
      {0, false, false, false, false},  {5, true, false, true, false},  {2, false, true, false, false},
      {15, true, true, true, true},     {8, false, false, false, true}, {10, false, true, false, true},
  };
  for (const auto& e : 表) {
    EXPECT_EQ(协::事件可读吗(e.事件), e.可读) << e.事件;
    EXPECT_EQ(协::事件可写吗(e.事件), e.可写) << e.事件;
    EXPECT_EQ(协::事件错误吗(e.事件), e.错误) << e.事件;
    EXPECT_EQ(协::事件挂断吗(e.事件), e.挂断) << e.事件;
  }
  // An empty mask is contained in nothing, not even in -1 with all bits set.
  for (std::int64_t 事件 : {0, 1, 7, 15, -1}) EXPECT_FALSE(协::事件包含(事件, 0)) << 事件;
  EXPECT_TRUE(协::事件包含(6)(4));
}

TEST(传输控制协议, 写入空文字不调系统) {
  // 描述符无效也成功：没有系统调用。
  EXPECT_EQ(成功值(协::写入(-1, "")), 0);
  EXPECT_EQ(成功值(协::写入字节串(-1, "")), 0);
}

TEST(传输控制协议, 库操作的回环往来) {
  // Port 0 lets the system pick a free one, so it has to be asked for afterwards.
  const auto 监听 = 成功值(协::监听("::1", 0, 8));
  const auto 端口 = 成功值(协::获取本地端口(监听));
  auto 连 = 协::开始连接("::1")(端口);
  协::传输连接 客户 = -1;
  // Starting a connection may finish at once or still be in progress; the test accepts both and
  // ends up with the same descriptor.
  if (auto* 等 = std::get_if<协::暂需等待<协::传输连接>>(&连)) {
    客户 = 等->值;
    EXPECT_TRUE(协::事件可写吗(成功值(协::等待可写(客户, 2000))));
    for (;;) {
      auto 完 = 协::完成连接(客户);
      // Alternative 1 means the connection is not settled yet, so ask again.
      if (完.index() == 1) continue;
      EXPECT_EQ(成功值(完), 客户);
      break;
    }
  } else {
    客户 = 成功值(连);
  }
  // Waits for the pending connection first, so that 接受 has something to take.
  EXPECT_TRUE(协::事件可读吗(成功值(协::等待(监听, 协::关注可读, 2000))));
  const auto 服务 = 成功值(协::接受(监听));
  EXPECT_EQ(成功值(协::设置无延迟(客户, true)), 协::空值{});

  EXPECT_EQ(成功值(协::写入(客户, "你好")), 6);
  EXPECT_TRUE(协::事件可读吗(成功值(协::等待可读(服务, 2000))));
  EXPECT_EQ(成功值(协::读取(服务, 100)), 字符串("你好"));
  // The first read drained the six bytes. With the peer still open, an empty stream is reported as
  // "wait" and not as closed.
  EXPECT_EQ(协::读取(服务, 100).index(), 1u);  // 暂需等待

  // Starts at byte 4 of "abcdef", leaving "ef", hence 2 bytes written.
  EXPECT_EQ(成功值(协::从字节序数写入(服务)("abcdef")(4)), 2);
  EXPECT_TRUE(协::事件可读吗(成功值(协::等待可读(客户, 2000))));
  // The limit of 1 leaves "f" in the stream for the next read.
  EXPECT_EQ(成功值(协::读取字节串(客户, 1)), 字符串("e"));
  EXPECT_EQ(成功值(协::读取字节串(客户, 9)), 字符串("f"));

  成功值(协::关闭写入(服务));
  EXPECT_TRUE(协::事件可读吗(成功值(协::等待可读(客户, 2000))));
  // After the peer's half-close the descriptor polls as readable, and the read then reports the
  // end of the stream.
  EXPECT_EQ(协::读取(客户, 10).index(), 2u);  // 连接已关闭

  for (auto d : {客户, 服务, 监听}) 成功值(协::关闭(d));
  // The second close must follow directly: once another descriptor is opened the number could be
  // in use again, and this would close it instead of failing with EBADF.
  const auto 失败 = 协::关闭(客户);
  ASSERT_EQ(失败.index(), 3u);
  EXPECT_EQ(std::get<3>(失败).结果码, -EBADF);
  EXPECT_EQ(协::错误消息(-EBADF).视图(), std::strerror(EBADF));
}

TEST(传输控制协议, 等待超时得事件零) {
  const auto 监听 = 成功值(协::监听("127.0.0.1", 0, 1));
  // Nobody connects, so the 10 ms run out. A timeout is a success with no event bits, not a
  // failure.
  EXPECT_EQ(成功值(协::等待可读(监听, 10)), 0);
  // Waiting for no event at all is refused with EINVAL.
  const auto 失败 = 协::等待(监听, 0, 10);
  ASSERT_EQ(失败.index(), 3u);
  EXPECT_EQ(std::get<3>(失败).结果码, -EINVAL);
  ::close(static_cast<int>(监听));
}

}  // namespace
