// 退出：经系统的 exit 结束进程——缓冲里的输出被冲刷，退出动作照常运行，父进程看到状态的低八位。
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/测试支持/运行子程序.hpp"

namespace {

TEST(进程, 退出状态取低八位且冲刷并跑退出动作) {
  struct 用例 {
    std::string 状态;
    int 所见;
  };
  // The parent sees the status modulo 256: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
  const std::vector<用例> 用例们 = {{"0", 0}, {"3", 3}, {"255", 255}, {"256", 0}, {"257", 1}, {"-1", 255}};
  测试支持::子程序选项 选项;
  选项.环境["HC_试验"] = "退出";
  for (const 用例& c : 用例们) {
    const auto r = 测试支持::运行子程序({测试支持::试验程序("启动_程序"), c.状态}, 选项);
    EXPECT_EQ(r.退出码, c.所见) << c.状态;
    // The same output is expected for every status, so flushing and exit actions do not depend on
    // success.
    EXPECT_EQ(r.标准输出, "[缓冲里的输出]") << c.状态;
    EXPECT_EQ(r.错误输出, "[退出动作]") << c.状态;
  }
}

}  // namespace
