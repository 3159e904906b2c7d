// 结束进程的三种失败，经小程序逐字节检查：未捕捉事故的报告（状态 1，先前的输出留着）、
// 致命中止（状态 1，经正常退出路径）、内部错误中止（abort：不冲刷、不跑退出动作）；
// 以及新进程里续延点登记表的编号与容量。
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/测试支持/运行子程序.hpp"

namespace {

// Runs a helper program once per failure case and compares its output, exit status and signal with
// exact expectations. The markers [缓冲] and [退出动作] show whether buffered output was flushed and
// exit actions ran, which is what separates the normal exit path from abort.
const std::string 报告头 = "未捕捉的禾川异常：\n尝试打印异常值（打印过程也可能失败）：\n";

测试支持::子程序结果 跑(const std::string& 式) {
  return 测试支持::运行子程序({测试支持::试验程序("异常_程序"), 式});
}

TEST(失败结束进程, 两行标题的字节数) {
  // Nine characters of three bytes and a newline give 28.
  EXPECT_EQ(std::string("未捕捉的禾川异常：\n").size(), 28u);
  // Nineteen characters of three bytes and a newline give 58.
  EXPECT_EQ(std::string("尝试打印异常值（打印过程也可能失败）：\n").size(), 58u);
}

TEST(失败结束进程, 未捕捉的事故与致命中止) {
  struct 用例 {
    std::string 式;
    std::string 标准输出;
    std::string 错误输出;
  };
  const std::vector<用例> 用例们 = {
      // 先前写出的留着；退出经正常路径，缓冲冲刷、退出动作照跑。
      {"未捕捉", "之前的输出[缓冲]", 报告头 + "试图从可无中获取信息\n[退出动作]"},
      {"零字节", "", 报告头 + "前半\n"},
      {"处理器里抛出", "", 报告头 + "乙\n"},
      {"捕住之后再抛", "甲\n", 报告头 + "乙\n"},
      {"非文字", "", 报告头 + "整数：42\n"},
      {"致命", "[缓冲]", "某个致命的情形\n[退出动作]"},
      {"模式匹配", "",
       "[禾川通用值打印] 模式匹配失败式: <构造器(2)：元组(1): [静态字节串（长度：3）]>\n" + 报告头 +
           "模式匹配错误，缺少分支：某分析只有整数一支\n"},
      // 尝试运行不接普通 C++ 异常，处理器不跑；main 把它变成致命中止。
      {"普通异常穿过尝试运行", "[缓冲]", "运行时遇到未处理的内部异常\n[退出动作]"},
  };
  for (const 用例& c : 用例们) {
    const auto r = 跑(c.式);
    EXPECT_EQ(r.信号, 0) << c.式;
    EXPECT_EQ(r.退出码, 1) << c.式;
    EXPECT_EQ(r.标准输出, c.标准输出) << c.式;
    EXPECT_EQ(r.错误输出, c.错误输出) << c.式;
  }
}

TEST(失败结束进程, 内部错误中止不冲刷也不跑退出动作) {
  const auto r = 跑("内部错误");
  EXPECT_EQ(r.信号, SIGABRT);
  EXPECT_EQ(r.标准输出, "");  // 管道上的标准输出是全缓冲的，abort 不冲刷
  EXPECT_EQ(r.错误输出, "不认识的调用序数\n整数：42");
}

TEST(失败结束进程, 捕获返回之后再用逃逸函数是内部错误) {
  const auto r = 跑("续延已返回");
  EXPECT_EQ(r.信号, SIGABRT);
  EXPECT_EQ(r.标准输出, "");
  // Checks the beginning alone, so the number that follows is left open.
  EXPECT_EQ(r.错误输出.rfind("续延已经返回，无法再恢复\n整数：", 0), 0u) << r.错误输出;
}

TEST(失败结束进程, 新进程的登记表从一编号容量十六起翻倍) {
  const auto r = 跑("登记表");
  std::string 期望 = "0 0";
  for (int n = 1; n <= 33; ++n) {
    // Growth is expected when the count reaches the capacity, not once it passes it: entry 15
    // still shows 16, entry 16 shows 32 and entry 32 shows 64.
    const int 容量 = n < 16 ? 16 : n < 32 ? 32 : 64;
    期望 += " " + std::to_string(n) + ":" + std::to_string(容量);
  }
  EXPECT_EQ(r.退出码, 0);
  EXPECT_EQ(r.标准输出, 期望 + "\n");
  EXPECT_EQ(r.错误输出, "");
}

}  // namespace
