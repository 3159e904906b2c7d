// 获取程序名与获取参数，经一个小程序看它收到什么：性能分析标志（前 28 字节吻合的参数）
// 不论在哪都被去掉，其余参数次序不变，程序名总在首位、照原样。
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/测试支持/临时目录.hpp"
#include "tests/测试支持/运行子程序.hpp"

namespace {

const std::string 标志 = "@禾川:启用性能分析=1";

测试支持::子程序选项 参数模式() {
  测试支持::子程序选项 选项;
  选项.环境["HC_试验"] = std::nullopt;
  return 选项;
}

TEST(命令行参数, 标志在哪都被去掉其余照次序) {
  struct 用例 {
    // 参数 is what the program is started with; 所见 is what it should report after the flags are
    // removed, without the program name.
    std::vector<std::string> 参数;
    std::vector<std::string> 所见;
  };
  // Anything after the matching prefix is ignored, so the flag followed by "=1" still goes. A
  // final 0 changes byte 28, and a leading space shifts every byte, so both stay. Empty arguments
  // also stay and keep their positions.
  const std::vector<用例> 用例们 = {
      {{}, {}},
      {{标志}, {}},
      {{标志, 标志}, {}},
      {{"a", 标志, "b"}, {"a", "b"}},
      {{标志 + "其后还有", "a"}, {"a"}},
      {{"a", 标志 + "=1", 标志}, {"a"}},
      {{"", "a b", ""}, {"", "a b", ""}},
      // 前 28 字节里有一处不同（或不足 28 字节）就留下。
      {{"@禾川:启用性能分析=0"}, {"@禾川:启用性能分析=0"}},
      {{"#禾川:启用性能分析=1"}, {"#禾川:启用性能分析=1"}},
      {{"@禾川:启用性能分折=1"}, {"@禾川:启用性能分折=1"}},
      {{"@禾川:启用性能分析="}, {"@禾川:启用性能分析="}},
      {{" " + 标志}, {" " + 标志}},
  };
  const std::string 程序 = 测试支持::试验程序("启动_程序");
  for (const 用例& c : 用例们) {
    std::vector<std::string> 参数{程序};
    参数.insert(参数.end(), c.参数.begin(), c.参数.end());
    // One line per argument, with the program path first. An empty argument shows as an empty
    // line, so {"", "a b", ""} adds "\na b\n\n".
    std::string 期望 = 程序 + "\n";
    for (const auto& a : c.所见) 期望 += a + "\n";
    std::string 说明;
    for (const auto& a : c.参数) 说明 += "[" + a + "]";
    const auto r = 测试支持::运行子程序(参数, 参数模式());
    EXPECT_EQ(r.退出码, 0) << 说明;
    EXPECT_EQ(r.标准输出, 期望) << 说明;
    EXPECT_EQ(r.错误输出, "") << 说明;
  }
}

// 程序名即使正是标志文字也不动：它不是参数。
TEST(命令行参数, 程序名照原样即使是标志文字) {
  const 测试支持::临时目录 夹("hc启动测试");
  // The link makes an executable whose name is the flag itself, so that argument 0 can carry that
  // text.
  std::filesystem::create_symlink(测试支持::试验程序("启动_程序"), 夹.下(标志));
  auto 选项 = 参数模式();
  // The search path is this one directory, so the bare name can only resolve to the link.
  选项.环境["PATH"] = 夹.路径();
  const auto r = 测试支持::运行子程序({标志, 标志, "x"}, 选项);
  EXPECT_EQ(r.退出码, 0);
  // The same text is given twice: as the program name it is printed, as the first argument it is
  // removed.
  EXPECT_EQ(r.标准输出, 标志 + "\nx\n");
  EXPECT_EQ(r.错误输出, "");
}

}  // namespace
