// 异步传输控制协议：回环上真实的连接、接受、读写作为调度器的任务；等到的结果从不是暂需等待；
// 拒绝、空主机、空文字与对端关闭这些边角；同一连接上读写两个任务同时挂着，传完大于套接字缓冲的数据。
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "标准库/网络/异步传输控制协议.hpp"

namespace {

namespace 协 = 标准库::网络::传输控制协议;
namespace 异协 = 标准库::网络::异步传输控制协议;
namespace 异步 = 标准库::控制::异步;
using 协::传输连接;
using 协::操作结果;

// Checks that the result is the first alternative and unwraps its value. Any other alternative
// records a test failure that names its position, counted from one, and gives T{} so that the
// calling test can run on.
template <class T>
T 成功值(const 操作结果<T>& 结果) {
  EXPECT_EQ(结果.index(), 0u) << "不是操作成功，而是第 " << 结果.index() + 1 << " 种";
  if (const auto* 成 = std::get_if<协::操作成功<T>>(&结果)) return 成->值;
  return T{};
}

// Expects the fourth alternative, 操作失败, and gives its code. The fallback 0 matches none of the
// negative errno values the callers compare with, so a wrong alternative fails there too.
std::int64_t 失败码(const 操作结果<传输连接>& 结果) {
  EXPECT_EQ(结果.index(), 3u);
  if (const auto* 败 = std::get_if<协::操作失败>(&结果)) return 败->结果码;
  return 0;
}

// The queue is held in two parts, so the number of queued tasks is the sum of both.
std::size_t 排队数() { return 异步::调度队列().余下.size() + 异步::调度队列().反向队尾.size(); }

// 回环上的一对已连上的连接与它们的监听者，全由异步操作建起来。
class 异步连接 : public ::testing::Test {
 protected:
  void SetUp() override {
    异步::模块初始化();
    // Port 0 lets the kernel pick a free port, which must then be read back before anything can
    // connect to it.
    监听 = 成功值(协::监听("127.0.0.1", 0, 16));
    端口 = 成功值(协::获取本地端口(监听));
    // Both tasks are started before either is awaited, so the accept can make progress while the
    // connect is being waited for.
    auto 连 = 异协::异步开始连接("127.0.0.1", 端口);
    auto 受 = 异协::异步接受(监听);
    客户 = 成功值(异步::等待(连));
    服务 = 成功值(异步::等待(受));
  }
  void TearDown() override {
    // A test that closes one of these itself must set the member to -1, or the same descriptor
    // number would be closed twice.
    for (auto c : {客户, 服务, 监听})
      if (c >= 0) 协::关闭(c);
    // The scheduler state is reached through free functions and outlives a single test, so a task
    // or wait left behind would leak into the next one.
    EXPECT_EQ(排队数(), 0u);
    EXPECT_TRUE(异步::输入输出等待项们().empty());
  }
  传输连接 监听 = -1, 客户 = -1, 服务 = -1;
  std::int64_t 端口 = 0;
};

TEST_F(异步连接, 已有数据的读取第一次运行即完成) {
  // Lengths are in bytes, not characters: two characters of three UTF-8 bytes each give 6.
  ASSERT_EQ(成功值(协::写入(客户, "你好")), 6);
  // 等数据到对端。
  ASSERT_TRUE(协::事件可读吗(成功值(协::等待可读(服务, 2000))));
  auto 读 = 异协::异步读取(服务, 100);
  // One yield gives the task its first run. With the data already there it must finish in that
  // run.
  异步::让出();
  EXPECT_TRUE(异步::完成了吗(读));
  EXPECT_TRUE(异步::输入输出等待项们().empty()) << "不应登记等待";
  EXPECT_EQ(成功值(异步::等待(读)), 字符串("你好"));
}

TEST_F(异步连接, 尚无数据的读取挂起到数据到来) {
  auto 读 = 异协::异步读取字节串(服务, 100);
  异步::让出();
  EXPECT_FALSE(异步::完成了吗(读));
  ASSERT_EQ(异步::输入输出等待项们().size(), 1u);
  // The registered wait must name the descriptor and the direction, since these decide when the
  // task is woken.
  EXPECT_EQ(异步::输入输出等待项们().front().文件描述符, 服务);
  EXPECT_EQ(异步::输入输出等待项们().front().关注事件, 协::关注可读);
  auto 写 = 异协::异步写入(客户, "迟到的");
  // Three characters of three bytes each: 9. This write is also what wakes the suspended read.
  EXPECT_EQ(成功值(异步::等待(写)), 9);
  EXPECT_EQ(成功值(异步::等待(读)), 字符串("迟到的"));
}

TEST_F(异步连接, 对端关闭后读到连接已关闭) {
  协::关闭(客户);
  客户 = -1;
  auto 读 = 异协::异步读取(服务, 100);
  EXPECT_TRUE(std::holds_alternative<协::连接已关闭>(异步::等待(读)));
  // The end of the stream is lasting: a second read, through the byte string variant, reports it
  // again.
  auto 读字节 = 异协::异步读取字节串(服务, 100);
  EXPECT_TRUE(std::holds_alternative<协::连接已关闭>(异步::等待(读字节)));
}

TEST_F(异步连接, 写空文字第一次运行即成功零) {
  auto 写 = 异协::异步写入(客户, "");
  异步::让出();
  EXPECT_TRUE(异步::完成了吗(写));
  EXPECT_EQ(成功值(异步::等待(写)), 0);
  EXPECT_EQ(成功值(异步::等待(异协::异步写入字节串(客户)(字节串("")))), 0);
}

TEST_F(异步连接, 参数不合即操作失败不等待) {
  auto 读 = 异协::异步读取(服务, -1);
  // Start position 3 lies beyond the two bytes of "ab", so the arguments are refused with -EINVAL,
  // like the negative length above.
  auto 写 = 异协::异步从字节序数写入(客户, "ab", 3);
  异步::让出();
  异步::让出();
  EXPECT_TRUE(异步::完成了吗(读) && 异步::完成了吗(写));
  EXPECT_EQ(std::get<协::操作失败>(异步::等待(读)).结果码, -EINVAL);
  EXPECT_EQ(std::get<协::操作失败>(异步::等待(写)).结果码, -EINVAL);
}

TEST_F(异步连接, 接受挂起到有人连上) {
  // SetUp has already accepted the only connection made so far, so this accept finds nothing and
  // has to suspend.
  auto 受 = 异协::异步接受(监听);
  异步::让出();
  EXPECT_FALSE(异步::完成了吗(受));
  auto 连 = 异协::异步开始连接("127.0.0.1")(端口);
  const 传输连接 新客户 = 成功值(异步::等待(连));
  const 传输连接 新服务 = 成功值(异步::等待(受));
  EXPECT_GE(新服务, 0);
  // These two are not members, so TearDown does not know them and they have to be closed here.
  协::关闭(新客户);
  协::关闭(新服务);
}

// 同一连接对上一读一写两个任务同时挂着；写的一方从达到的位置接着写，直到写完。
TEST_F(异步连接, 大于套接字缓冲的数据分多次写完并原样读到) {
  std::string 原文(4 << 20, '\0');
  // The i / 7 term breaks the 256-byte period that i * 131 alone would have, so lost, repeated or
  // shifted pieces show up in the comparison. For i = 7 the byte is (917 + 1) & 0xff = 150.
  for (std::size_t i = 0; i < 原文.size(); ++i) 原文[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  const 字节串 数据 = 字节串::复制(原文);
  std::int64_t 已写 = 0;
  std::string 收到;
  int 写次数 = 0;
  while (收到.size() < 原文.size()) {
    std::optional<异步::异步任务<操作结果<std::int64_t>>> 写;
    // Each round starts a new write at the offset reached so far. Once everything is sent the
    // optional stays empty and the loop only reads.
    if (已写 < static_cast<std::int64_t>(原文.size())) 写 = 异协::异步从字节序数写入字节串(客户, 数据, 已写);
    // The read must be started before the write is awaited: with full buffers the write can go on
    // only after this same process has taken bytes out at the other end.
    auto 读 = 异协::异步读取字节串(服务, 65536);
    if (写) {
      已写 += 成功值(异步::等待(*写));
      ++写次数;
    }
    收到 += 成功值(异步::等待(读)).视图();
  }
  EXPECT_GT(写次数, 1) << "一次就写完了：数据不够大";
  EXPECT_EQ(已写, static_cast<std::int64_t>(原文.size()));
  // Compared inside EXPECT_TRUE so that a mismatch does not print 4 MiB of binary data.
  EXPECT_TRUE(收到 == 原文);
}

TEST(异步传输控制协议, 连到无人监听的端口即连接被拒) {
  异步::模块初始化();
  // 借一个刚刚放开的端口：此刻没人在上面监听。
  const auto 监听 = 成功值(协::监听("127.0.0.1", 0, 1));
  const auto 端口 = 成功值(协::获取本地端口(监听));
  协::关闭(监听);
  EXPECT_EQ(失败码(异步::等待(异协::异步开始连接("127.0.0.1", 端口))), -ECONNREFUSED);
  EXPECT_TRUE(异步::输入输出等待项们().empty());
}

TEST(异步传输控制协议, 连到空主机即参数无效且从不等待) {
  异步::模块初始化();
  auto 连 = 异协::异步开始连接("", 80);
  异步::让出();
  EXPECT_TRUE(异步::完成了吗(连));
  EXPECT_TRUE(异步::输入输出等待项们().empty());
  EXPECT_EQ(失败码(异步::等待(连)), -EINVAL);
}

TEST(异步传输控制协议, 操作结果转异步步骤) {
  using 步 = 异步::异步步骤<操作结果<std::int64_t>>;
  const 步 成 = 异协::操作结果转异步步骤<std::int64_t>(7, 协::关注可写, 协::操作成功<std::int64_t>{5});
  ASSERT_EQ(成.index(), 0u);
  EXPECT_EQ(std::get<协::操作成功<std::int64_t>>(std::get<0>(成).结果).值, 5);

  // The step takes its descriptor and events from the first two arguments. Here 7 is just a number
  // to be passed through; no socket is touched.
  const 步 等 = 异协::操作结果转异步步骤<std::int64_t>(7, 协::关注可写, 协::暂需等待<std::int64_t>{99});
  ASSERT_EQ(等.index(), 1u);
  EXPECT_EQ(std::get<1>(等).文件描述符, 7);
  EXPECT_EQ(std::get<1>(等).关注事件, 协::关注可写);

  const 步 关 = 异协::操作结果转异步步骤<std::int64_t>(7, 协::关注可读, 协::连接已关闭{});
  ASSERT_EQ(关.index(), 0u);
  EXPECT_TRUE(std::holds_alternative<协::连接已关闭>(std::get<0>(关).结果));

  // Only 暂需等待 becomes a waiting step; a failure is a finished step that carries its code
  // unchanged.
  const 步 败 = 异协::操作结果转异步步骤<std::int64_t>(7, 协::关注可读, 协::操作失败{-104});
  ASSERT_EQ(败.index(), 0u);
  EXPECT_EQ(std::get<协::操作失败>(std::get<0>(败).结果).结果码, -104);
}

}  // namespace
