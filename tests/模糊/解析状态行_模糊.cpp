// 解析状态行：成功时状态码在 100 至 599、原因短语是第二个空格之后的全部；否则是规定的事故。
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/模糊/模糊支持.hpp"
#include "标准库/网络/超文本传输协议.hpp"

namespace 超 = 标准库::网络::超文本传输协议;
using namespace 模糊支持;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* 数据, std::size_t 大小) {
  const 字符串 行 = 字符串::复制(数据, 大小);
  const std::string_view 全 = 行.视图();
  std::pair<std::int64_t, 字符串> 得;
  const auto 消息 = 事故消息([&] { 得 = 超::解析状态行(行); });
  if (消息) {
    须是其一(*消息, {"响应状态行缺少协议版本", "响应状态行缺少状态码", "响应状态行缺少原因短语", "响应状态码超出范围"});
    // Checks both directions: this message appears exactly when the prefix is missing.
    必须((*消息 == "响应状态行缺少协议版本") == !全.starts_with("HTTP/"), "协议版本的判断不对");
    return 0;
  }
  必须(全.starts_with("HTTP/"), "没有协议版本却成功");
  必须(得.first >= 100 && 得.first <= 599, "状态码越界");
  const std::size_t 一 = 全.find(' ');
  // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason keeps its own inner
  // space. Were there no space at all, npos + 1 wraps to 0, the second search also fails, and the
  // check below traps.
  const std::size_t 二 = 全.find(' ', 一 + 1);
  必须(二 != std::string_view::npos && 得.second.视图() == 全.substr(二 + 1), "原因短语不对");
  return 0;
}
