#include "标准库/网络/超文本传输协议.hpp"

#include <string_view>
#include <system_error>

#include "运行时支持库/原生/字符串.hpp"
#include "标准库/数据结构/字符串术.hpp"
#include "标准库/数据结构/整数操作.hpp"
#include "标准库/数据结构/特殊字符.hpp"
#include "标准库/语言核心/异常.hpp"

namespace 标准库::网络::超文本传输协议 {

void 模块初始化() {}

namespace {

namespace 协 = 传输控制协议;
using 数据结构::字符串术::实现::字符串拼接;
using 数据结构::字符串术::实现::是子字符串吗;
using 数据结构::字符串术::实现::通字符转串;
using 数据结构::整数操作::字符串转整数;
using 数据结构::整数操作::整数转字符串;
using 数据结构::特殊字符::回车换行;
using 语言核心::异常::发生事故;

constexpr std::string_view 标头结束标记 = "\r\n\r\n";
constexpr std::int64_t 读取块大小 = 4096;

字符串 段(std::string_view 视图) { return 字符串::复制(视图); }

// noreturn lets value-returning functions such as 建立连接 end with this call and no return statement.
[[noreturn]] void 带码中止(const 字符串& 开头, std::int64_t 结果码) {
  发生事故(字符串拼接(开头, 协::实现::错误消息(结果码)));
}

// 离开作用域时关掉连接，除非已交出；事故展开栈帧时也就关掉了。
class 连接守卫 {
 public:
  explicit 连接守卫(传输连接 连接) : 连接_(连接) {}
  // A copy would close the same descriptor a second time.
  连接守卫(const 连接守卫&) = delete;
  连接守卫& operator=(const 连接守卫&) = delete;
  ~连接守卫() {
    // Descriptor 0 is valid, so -1 marks a guard that owns nothing.
    if (连接_ >= 0) 协::实现::关闭(连接_);
  }
  传输连接 连接() const { return 连接_; }
  传输连接 交出() {
    // Ownership is dropped before the descriptor is handed over, so 关掉 followed by the destructor
    // closes it only once.
    const 传输连接 c = 连接_;
    连接_ = -1;
    return c;
  }
  // 关掉连接；关闭的结果不看。
  void 关掉() { 协::实现::关闭(交出()); }

 private:
  传输连接 连接_;
};

// 读到对端关闭，每片交给 收下。
template <class F>
void 读到关闭(传输连接 连接, std::int64_t 超时毫秒数, F&& 收下) {
  for (;;) {
    auto 结果 = 协::实现::读取(连接, 读取块大小);
    if (auto* 成 = std::get_if<协::操作成功<字符串>>(&结果)) {
      // The view points into 结果 and ends with this round, so 收下 must copy the bytes it wants to
      // keep.
      收下(成->值.视图());
    } else if (std::holds_alternative<协::暂需等待<字符串>>(结果)) {
      // The timeout limits the silence between pieces, not the whole read: at 30000 ms, a server
      // sending something every 20 seconds does not time out.
      实现::确认有事件(协::实现::等待可读(连接, 超时毫秒数));
    } else if (std::holds_alternative<协::连接已关闭>(结果)) {
      return;
    } else {
      带码中止("读取失败：", std::get<协::操作失败>(结果).结果码);
    }
  }
}

// 追加到攒响应的缓冲；过了文字长度上限即致命中止，内存不够算读取失败。
void 攒下(字节缓冲& 缓冲, std::string_view 片) {
  禾川_检查字符串长度(缓冲.长度() + 片.size());
  if (!缓冲.追加(片)) {
    带码中止("读取失败：", -static_cast<std::int64_t>(std::errc::not_enough_memory));
  }
}

// 标头块（不含结束标记）→ 状态码、原因短语、标头们；正文另给。
响应 由标头块(std::string_view 标头块, 字符串 正文) {
  // The split returns at least one element, so front() is valid even for an empty block; 解析状态行
  // then rejects the empty line.
  std::vector<字符串> 行们 = 实现::按字符串分隔(回车换行, 段(标头块));
  auto [状态码, 原因短语] = 实现::解析状态行(行们.front());
  行们.erase(行们.begin());
  return 响应{状态码, std::move(原因短语), 实现::解析标头行们(行们), std::move(正文)};
}

// 发送请求的读取与解析合在一处：标头块留在一块小缓冲里，找到结束标记之后的字节直接进正文的
// 缓冲，正文因而不必再复制一遍，峰值内存约等于正文本身。结果与 解析响应(读取完整(…)) 相同。
响应 读取并解析(连接守卫& 守卫, std::int64_t 超时毫秒数) {
  字节缓冲 头部;
  字节缓冲 正文;
  // npos doubles as the state "still inside the headers"; once it is replaced, later pieces go
  // straight to the body.
  std::size_t 标头块长 = std::string_view::npos;
  读到关闭(守卫.连接(), 超时毫秒数, [&](std::string_view 片) {
    if (标头块长 != std::string_view::npos) {
      攒下(正文, 片);
      return;
    }
    // 只在新到的字节（连同前面可能跨片的三个）里找结束标记，总的找法仍是线性的。
    const std::size_t 旧长 = 头部.长度();
    攒下(头部, 片);
    const std::string_view 已有(头部.数据(), 头部.长度());
    // Up to three of the marker's four bytes may have come earlier. With 100 old bytes the search
    // starts at 97, so a marker at 97 to 100 is found as soon as its last byte arrives.
    const std::size_t 处 = 已有.find(标头结束标记, 旧长 < 3 ? 0 : 旧长 - 3);
    if (处 == std::string_view::npos) return;
    // 头部 may also hold body bytes from the same piece; this length keeps them out of header
    // parsing.
    标头块长 = 处;
    攒下(正文, 已有.substr(处 + 标头结束标记.size()));
  });
  // 读完即关连接，再解析：解析的事故与连接无关。
  守卫.关掉();
  // Also reached when the peer closes without sending anything.
  if (标头块长 == std::string_view::npos) 发生事故("响应中没有标头结束标记");
  return 由标头块(std::string_view(头部.数据(), 标头块长), 正文.成字符串());
}

}  // namespace

namespace 实现 {

响应 获取(const 字符串& 网址) { return 请求网址("GET", 网址, {}, "", 30000); }

响应 提交(const 字符串& 网址, const 字符串& 正文) { return 请求网址("POST", 网址, {}, 正文, 30000); }

响应 请求网址(const 字符串& 方法, const 字符串& 网址, const std::vector<标头>& 标头们, const 字符串& 正文,
              std::int64_t 超时毫秒数) {
  const 网址信息 址 = 解析明文网址(网址);
  return 发送请求(方法, 址.主机, 址.端口, 址.目标, 标头们, 正文, 超时毫秒数);
}

响应 发送请求(const 字符串& 方法, const 字符串& 主机, std::int64_t 端口, const 字符串& 目标,
              const std::vector<标头>& 标头们, const 字符串& 正文, std::int64_t 超时毫秒数) {
  // Built before connecting, so an invalid method, target or header raises its 事故 without opening
  // a connection.
  const 字符串 请求 = 编制请求(方法, 主机, 端口, 目标, 标头们, 正文);
  连接守卫 守卫(建立连接(主机, 端口, 超时毫秒数));
  写完整(守卫.连接(), 请求, 超时毫秒数);
  return 读取并解析(守卫, 超时毫秒数);
}

网址信息 解析明文网址(const 字符串& 网址) {
  constexpr std::string_view 前缀 = "http://";
  const std::string_view 全 = 网址.视图();
  if (!全.starts_with(前缀)) 发生事故("目前只支持以 http:// 开头的明文网址");
  const std::string_view 余 = 全.substr(前缀.size());
  const std::size_t 斜杠 = 余.find('/');
  const std::string_view 主机端口 = 斜杠 == std::string_view::npos ? 余 : 余.substr(0, 斜杠);
  // After the prefix, "h:8080/a" splits into "h:8080" and "/a"; without a slash the target is "/",
  // as a request line cannot have an empty one.
  字符串 目标 = 斜杠 == std::string_view::npos ? 字符串("/") : 段(余.substr(斜杠));
  if (主机端口.empty()) 发生事故("网址缺少主机");
  const std::size_t 冒号 = 主机端口.rfind(':');
  if (冒号 == std::string_view::npos) return 网址信息{段(主机端口), 80, std::move(目标)};
  const std::int64_t 端口 = 字符串转整数(段(主机端口.substr(冒号 + 1)));
  // 字符串转整数 gives 0 for text without digits and the largest integer on overflow, so this range test
  // rejects those cases too.
  if (端口 <= 0 || 端口 >= 65536) 发生事故("网址端口超出范围");
  return 网址信息{段(主机端口.substr(0, 冒号)), 端口, std::move(目标)};
}

字符串 编制请求(const 字符串& 方法, const 字符串& 主机, std::int64_t 端口, const 字符串& 目标,
                const std::vector<标头>& 标头们, const 字符串& 正文) {
  // A line break would end the request line or the Host header early and turn the remainder into
  // further lines.
  if (含换行吗(方法) || 含换行吗(主机)) 发生事故("请求方法和主机中不可含有换行符");
  if (含换行吗(目标)) 发生事故("请求目标中不可含有换行符");
  const 字符串 主机行 = 编制标头(标头{字符串("Host"), 主机标头值(主机, 端口)});
  const 字符串 连接行 = 编制标头(标头{字符串("Connection"), 字符串("close")});
  // Content-Length counts bytes, not characters: a body of "中" gives 3. An empty body sends 0.
  const 字符串 长度行 = 编制标头(标头{字符串("Content-Length"), 整数转字符串(static_cast<std::int64_t>(正文.长度()))});
  const 字符串 其余行 = 编制标头们(标头们);
  // Header lines already end in a line break, so the one before 正文 forms the empty line that
  // closes the header block.
  return 通字符转串({方法, " ", 目标, " HTTP/1.1", 回车换行, 主机行, 连接行, 长度行, 其余行, 回车换行, 正文});
}

字符串 编制标头(const 标头& 头) {
  const auto& [名称, 值] = 头;
  if (含换行吗(名称) || 含换行吗(值)) 发生事故("标头中不可含有换行符");
  // The first colon separates name from value on the wire, so one in the name would move the
  // split; values may contain colons.
  if (是子字符串吗(":", 名称)) 发生事故("标头名称中不可含有冒号");
  return 通字符转串({名称, ": ", 值, 回车换行});
}

字符串 编制标头们(const std::vector<标头>& 标头们) {
  std::vector<字符串> 行们;
  行们.reserve(标头们.size());
  for (const 标头& 头 : 标头们) 行们.push_back(编制标头(头));
  return 通字符转串(行们);
}

字符串 主机标头值(const 字符串& 主机, std::int64_t 端口) {
  // 80 is the default port of http and may be omitted; 8080 gives the host followed by ":8080".
  if (端口 == 80) return 主机;
  return 通字符转串({主机, ":", 整数转字符串(端口)});
}

响应 解析响应(const 字符串& 原始) {
  const std::string_view 全 = 原始.视图();
  // The first marker ends the headers; any later one belongs to the body.
  const std::size_t 处 = 全.find(标头结束标记);
  if (处 == std::string_view::npos) 发生事故("响应中没有标头结束标记");
  return 由标头块(全.substr(0, 处), 段(全.substr(处 + 标头结束标记.size())));
}

std::pair<std::int64_t, 字符串> 解析状态行(const 字符串& 行) {
  const std::string_view 全 = 行.视图();
  if (!全.starts_with("HTTP/")) 发生事故("响应状态行缺少协议版本");
  const std::size_t 空格 = 全.find(' ');
  if (空格 == std::string_view::npos) 发生事故("响应状态行缺少状态码");
  const std::string_view 余 = 全.substr(空格 + 1);
  const std::size_t 再空格 = 余.find(' ');
  // The second space is required even with an empty reason: "HTTP/1.1 200 " gives 200 and empty
  // text.
  if (再空格 == std::string_view::npos) 发生事故("响应状态行缺少原因短语");
  const std::int64_t 状态码 = 字符串转整数(段(余.substr(0, 再空格)));
  if (状态码 <= 99 || 状态码 >= 600) 发生事故("响应状态码超出范围");
  return {状态码, 段(余.substr(再空格 + 1))};
}

标头 解析标头行(const 字符串& 行) {
  const std::string_view 全 = 行.视图();
  const std::size_t 冒号 = 全.find(':');
  if (冒号 == std::string_view::npos) 发生事故(字符串拼接("无效响应标头：", 行));
  // Splitting at the first colon keeps later ones in the value: "Location: a:b" gives "Location"
  // and "a:b".
  return {段(全.substr(0, 冒号)), 去除开头空白(段(全.substr(冒号 + 1)))};
}

std::vector<标头> 解析标头行们(const std::vector<字符串>& 行们) {
  std::vector<标头> 标头们;
  标头们.reserve(行们.size());
  for (const 字符串& 行 : 行们) 标头们.push_back(解析标头行(行));
  return 标头们;
}

传输连接 建立连接(const 字符串& 主机, std::int64_t 端口, std::int64_t 超时毫秒数) {
  auto 结果 = 协::实现::开始连接(主机, 端口);
  if (auto* 成 = std::get_if<协::操作成功<传输连接>>(&结果)) return 成->值;
  if (auto* 等 = std::get_if<协::暂需等待<传输连接>>(&结果)) {
    // 等待中出事故时守卫关掉这条尚未连上的连接。
    连接守卫 守卫(等->值);
    等待连接完成(等->值, 超时毫秒数);
    // Releases the descriptor from this guard; 发送请求 puts it straight into its own.
    return 守卫.交出();
  }
  if (std::holds_alternative<协::连接已关闭>(结果)) 发生事故("连接建立期间被关闭");
  带码中止("开始连接失败：", std::get<协::操作失败>(结果).结果码);
}

传输连接 等待连接完成(传输连接 连接, std::int64_t 超时毫秒数) {
  for (;;) {
    // A non-blocking connect also becomes writable when it fails, so only 完成连接 can tell the
    // outcome.
    确认有事件(协::实现::等待可写(连接, 超时毫秒数));
    auto 结果 = 协::实现::完成连接(连接);
    if (auto* 成 = std::get_if<协::操作成功<传输连接>>(&结果)) return 成->值;
    if (auto* 等 = std::get_if<协::暂需等待<传输连接>>(&结果)) {
      连接 = 等->值;
      continue;
    }
    if (std::holds_alternative<协::连接已关闭>(结果)) 发生事故("连接建立期间被关闭");
    带码中止("完成连接失败：", std::get<协::操作失败>(结果).结果码);
  }
}

void 确认有事件(const 操作结果<std::int64_t>& 等待结果) {
  if (auto* 成 = std::get_if<协::操作成功<std::int64_t>>(&等待结果)) {
    // Only zero means timeout. Error and hang-up bits pass as events, and the operation the caller
    // then retries reports the actual failure.
    if (成->值 == 0) 发生事故("网络操作超时");
    return;
  }
  if (std::holds_alternative<协::暂需等待<std::int64_t>>(等待结果)) 发生事故("等待事件时意外要求再次等待");
  if (std::holds_alternative<协::连接已关闭>(等待结果)) 发生事故("等待事件时连接已经关闭");
  带码中止("等待网络事件失败：", std::get<协::操作失败>(等待结果).结果码);
}

void 写完整(传输连接 连接, const 字符串& 文字, std::int64_t 超时毫秒数) {
  std::int64_t 位置 = 0;
  const auto 总长 = static_cast<std::int64_t>(文字.长度());
  while (位置 != 总长) {
    auto 结果 = 协::实现::从字节序数写入(连接, 文字, 位置);
    if (auto* 成 = std::get_if<协::操作成功<std::int64_t>>(&结果)) {
      // Without this, a write reporting zero bytes would repeat forever at the same position.
      if (成->值 <= 0) 发生事故("写入没有取得进展");
      // A write may be partial: after 4 of 10 bytes, the next one starts at byte 4.
      位置 += 成->值;
    } else if (std::holds_alternative<协::暂需等待<std::int64_t>>(结果)) {
      确认有事件(协::实现::等待可写(连接, 超时毫秒数));
    } else if (std::holds_alternative<协::连接已关闭>(结果)) {
      发生事故("写入期间连接被关闭");
    } else {
      带码中止("写入失败：", std::get<协::操作失败>(结果).结果码);
    }
  }
}

字符串 读取完整(传输连接 连接, std::int64_t 超时毫秒数) {
  字节缓冲 缓冲;
  读到关闭(连接, 超时毫秒数, [&](std::string_view 片) { 攒下(缓冲, 片); });
  return 缓冲.成字符串();
}

bool 含换行吗(const 字符串& 文字) {
  return 是子字符串吗(数据结构::特殊字符::回车, 文字) || 是子字符串吗(数据结构::特殊字符::新行, 文字);
}

std::vector<字符串> 按字符串分隔(const 字符串& 分隔符, const 字符串& 文字) {
  // An empty separator would match at position 0 each time without shortening 余, and the loop
  // would not end.
  if (分隔符.空吗()) 发生事故("分隔符不可为空");
  const std::string_view 分 = 分隔符.视图();
  std::string_view 余 = 文字.视图();
  std::vector<字符串> 段们;
  // n separators give n + 1 pieces, empty ones included: "a,,b" split at "," gives "a", "" and
  // "b".
  for (std::size_t 处 = 余.find(分); 处 != std::string_view::npos; 处 = 余.find(分)) {
    段们.push_back(段(余.substr(0, 处)));
    余 = 余.substr(处 + 分.size());
  }
  // 没有分隔符时原样交回，不复制。
  段们.push_back(段们.empty() ? 文字 : 段(余));
  return 段们;
}

字符串 去除开头空白(const 字符串& 文字) {
  const std::string_view 全 = 文字.视图();
  // Skips spaces and tabs at the front only, so trailing ones stay in the value. Blank or empty
  // text gives npos and becomes empty.
  const std::size_t 首 = 全.find_first_not_of(" \t");
  if (首 == 0) return 文字;
  if (首 == std::string_view::npos) return 字符串();
  return 段(全.substr(首));
}

void 中止为(const 字符串& 消息) { 发生事故(消息); }

}  // namespace 实现

}  // namespace 标准库::网络::超文本传输协议
