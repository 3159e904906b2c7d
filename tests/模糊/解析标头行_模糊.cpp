// 解析标头行：成功时 名称 ":" 值 还原出原行（去掉的只是值开头的空格与制表符）；否则是规定的事故。
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/模糊/模糊支持.hpp"
#include "标准库/网络/超文本传输协议.hpp"

namespace 超 = 标准库::网络::超文本传输协议;
using namespace 模糊支持;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* 数据, std::size_t 大小) {
  const 字符串 行 = 字符串::复制(数据, 大小);
  const std::string_view 全 = 行.视图();
  超::标头 得;
  const auto 消息 = 事故消息([&] { 得 = 超::解析标头行(行); });
  if (消息) {
    必须(*消息 == "无效响应标头：" + std::string(全), "意外的事故消息", *消息);
    // A missing colon is the only accepted reason for failure.
    必须(全.find(':') == std::string_view::npos, "有冒号却失败");
    return 0;
  }
  const std::string_view 名 = 得.first.视图();
  const std::string_view 值 = 得.second.视图();
  必须(名.find(':') == std::string_view::npos, "名称含冒号");
  // The size comparison comes first, so indexing the byte after the name stays in range.
  必须(全.size() > 名.size() && 全.substr(0, 名.size()) == 名 && 全[名.size()] == ':', "名称不是冒号之前的部分");
  const std::string_view 余 = 全.substr(名.size() + 1);
  // What was cut between colon and value may hold only spaces and tabs. For "A: \tb" the rest is "
  // \tb", the value "b" and the cut part " \t".
  必须(余.ends_with(值) && 余.substr(0, 余.size() - 值.size()).find_first_not_of(" \t") == std::string_view::npos,
       "值不是去掉开头空白的余下部分");
  // Needed separately, since the check above would also accept a value from which too little was
  // removed.
  必须(值.empty() || (值[0] != ' ' && 值[0] != '\t'), "值开头仍有空白");
  return 0;
}
