// 解析明文网址：成功时主机、端口、目标能还原出原网址；否则是规定的事故。
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/模糊/模糊支持.hpp"
#include "标准库/网络/超文本传输协议.hpp"

namespace 超 = 标准库::网络::超文本传输协议;
using namespace 模糊支持;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* 数据, std::size_t 大小) {
  const 字符串 网址 = 字符串::复制(数据, 大小);
  const std::string_view 全 = 网址.视图();
  std::optional<超::网址信息> 得;
  const auto 消息 = 事故消息([&] { 得 = 超::解析明文网址(网址); });
  if (消息) {
    须是其一(*消息, {"目前只支持以 http:// 开头的明文网址", "网址缺少主机", "网址端口超出范围"});
    // Checks both directions: the prefix message appears exactly when the prefix is missing.
    必须((*消息 == "目前只支持以 http:// 开头的明文网址") == !全.starts_with("http://"), "前缀的判断不对");
    return 0;
  }
  必须(全.starts_with("http://"), "没有前缀却成功");
  必须(得->端口 >= 1 && 得->端口 <= 65535, "端口越界");
  const std::string_view 主机 = 得->主机.视图();
  const std::string_view 目标 = 得->目标.视图();
  必须(目标.starts_with("/"), "目标不以斜杠开头");
  必须(主机.find('/') == std::string_view::npos, "主机含斜杠");
  // 原网址 = 前缀 + 主机 [+ ":" + 端口文字] + （目标，或无斜杠时省去的 "/"）。
  std::string_view 余 = 全.substr(7);
  必须(余.starts_with(主机), "主机不是前缀之后的开头");
  余.remove_prefix(主机.size());
  const std::size_t 斜杠 = 余.find('/');
  // Without a slash 斜杠 is npos, and substr then takes everything left as the port segment.
  const std::string_view 端口段 = 余.substr(0, 斜杠);
  // A URL that stops before any slash must still yield the target "/".
  必须(斜杠 == std::string_view::npos ? 目标 == "/" : 余.substr(斜杠) == 目标, "目标不对");
  if (端口段.empty()) {
    必须(得->端口 == 80, "无端口却不是 80");
  } else {
    必须(端口段[0] == ':' && 端口段.find(':', 1) == std::string_view::npos, "端口段不对");
  }
  return 0;
}
