// 解析响应：任何字节都只能得到一个合格的响应或一条规定的事故。
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/模糊/模糊支持.hpp"
#include "标准库/网络/超文本传输协议.hpp"

namespace 超 = 标准库::网络::超文本传输协议;
using namespace 模糊支持;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* 数据, std::size_t 大小) {
  const 字符串 原始 = 字符串::复制(数据, 大小);
  const std::string_view 全 = 原始.视图();
  std::optional<超::响应> 得;
  const auto 消息 = 事故消息([&] { 得 = 超::解析响应(原始); });
  // The first blank line, found independently of the parser, serves as the yardstick for both
  // outcomes.
  const std::size_t 尾 = 全.find("\r\n\r\n");
  if (消息) {
    if (消息->starts_with("无效响应标头：")) {
      // 坏的那一行原样跟在后面，且确在标头块里。
      const std::string_view 行 = std::string_view(*消息).substr(std::string_view("无效响应标头：").size());
      必须(尾 != std::string_view::npos && 全.substr(0, 尾).find(行) != std::string_view::npos, "坏标头行不在标头块里");
      // Lacking a colon is what makes a header line bad, and a CR LF inside it would mean the
      // parser had split the lines wrongly.
      必须(行.find(':') == std::string_view::npos && 行.find("\r\n") == std::string_view::npos, "坏标头行不对");
      return 0;
    }
    须是其一(*消息, {"响应中没有标头结束标记", "响应状态行缺少协议版本", "响应状态行缺少状态码",
                     "响应状态行缺少原因短语", "响应状态码超出范围"});
    // Comparing two booleans checks both directions: this message appears exactly when the marker
    // is absent.
    必须((*消息 == "响应中没有标头结束标记") == (尾 == std::string_view::npos), "结束标记的判断不对");
    return 0;
  }
  必须(尾 != std::string_view::npos, "没有结束标记却解析成功");
  必须(得->状态码 >= 100 && 得->状态码 <= 599, "状态码越界");
  必须(得->正文.视图() == 全.substr(尾 + 4), "正文不是结束标记之后的全部字节");
  // 标头数 = 标头块里 CR LF 的个数；名称不含冒号。
  std::size_t 行数 = 0;
  // The CR LF that begins the end marker sits at 尾 and is not counted. For "HTTP/1.1 200 OK\r\nA:
  // b\r\n\r\n" the hits are 15 and 21, 尾 is 21, and the count is 1, matching one header.
  for (std::size_t i = 全.find("\r\n"); i < 尾; i = 全.find("\r\n", i + 2)) ++行数;
  必须(得->标头们.size() == 行数, "标头数不对");
  for (const auto& [名, 值] : 得->标头们) {
    必须(名.视图().find(':') == std::string_view::npos, "标头名含冒号");
    必须(值.空吗() || (值.字节(0) != ' ' && 值.字节(0) != '\t'), "标头值开头有空白");
  }
  return 0;
}
