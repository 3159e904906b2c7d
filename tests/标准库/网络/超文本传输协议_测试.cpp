// HTTP 客户端：纯粹的编制与解析成表；与测试自己的回环服务器的真实往来；每种失败的事故消息，
// 以及失败的交换不漏描述符。
#include "标准库/网络/超文本传输协议.hpp"

#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "运行时支持库/原生/套接字.hpp"
#include "标准库/语言核心/异常.hpp"
#include "tests/标准库/网络/超文本传输协议_测试支持.hpp"

namespace {

namespace 超 = 标准库::网络::超文本传输协议;
namespace 协 = 标准库::网络::传输控制协议;
using namespace 测试支持::超文本;
using 超::标头;
using 超::响应;

字符串 文(const std::string& s) { return 字符串::复制(s); }
// Makes an owning copy, so the result stays valid after a temporary 字符串 is gone.
std::string 串(const 字符串& s) { return std::string(s.视图()); }
// 字面量的 std::pair 走转发构造，包不成字符串，故经这里。
标头 头(std::string_view 名, std::string_view 值) { return {字符串::复制(名), 字符串::复制(值)}; }

// 运行 体；抛出事故就交回它的消息。
template <class F>
std::optional<std::string> 事故消息(F 体) {
  // Stays empty when the body returns normally, so a test can tell "no accident" from an accident
  // with an empty message.
  std::optional<std::string> 消息;
  标准库::语言核心::异常::尝试运行([&] { 体(); }, [&](const 字符串& m) { 消息 = 串(m); });
  return 消息;
}

// The macro ends without a semicolon and expands to a plain EXPECT_EQ, so callers can append <<
// text. The cast to void lets expressions with an unused result through.
#define EXPECT_ACCIDENT(表达式, 期望) EXPECT_EQ(事故消息([&] { (void)(表达式); }), std::optional<std::string>(期望))

std::string 网址(int 端口, const std::string& 路径 = "/") {
  return "http://127.0.0.1:" + std::to_string(端口) + 路径;
}

// ---- 纯粹的部件 ----

TEST(超文本传输协议, 解析明文网址) {
  struct 例 {
    const char* 网址;
    const char* 主机;
    std::int64_t 端口;
    const char* 目标;
  };
  const 例 表[] = {
      {"http://example", "example", 80, "/"},
      {"http://h:8080/p/q?x=1&y=2#frag", "h", 8080, "/p/q?x=1&y=2#frag"},
      {"http://h?q=1", "h?q=1", 80, "/"},
      {"http://h:8080x/", "h", 8080, "/"},
      {"http://:8080/", "", 8080, "/"},
      {"http://h:65535", "h", 65535, "/"},
      {"http://用户@主机:81/路径", "用户@主机", 81, "/路径"},
  };
  for (const auto& e : 表) {
    const 超::网址信息 址 = 超::解析明文网址(文(e.网址));
    EXPECT_EQ(串(址.主机), e.主机) << e.网址;
    EXPECT_EQ(址.端口, e.端口) << e.网址;
    EXPECT_EQ(串(址.目标), e.目标) << e.网址;
  }
  struct 错例 {
    const char* 网址;
    const char* 消息;
  };
  const 错例 错表[] = {
      {"https://h/", "目前只支持以 http:// 开头的明文网址"},
      {"HTTP://h/", "目前只支持以 http:// 开头的明文网址"},
      {"", "目前只支持以 http:// 开头的明文网址"},
      {"http:///x", "网址缺少主机"},
      {"http://", "网址缺少主机"},
      {"http://h:0/", "网址端口超出范围"},
      {"http://h:65536/", "网址端口超出范围"},
      {"http://h:/", "网址端口超出范围"},
      {"http://h:-80/", "网址端口超出范围"},
  };
  for (const auto& e : 错表) EXPECT_ACCIDENT(超::解析明文网址(文(e.网址)), e.消息) << e.网址;
}

TEST(超文本传输协议, 编制请求) {
  // Port 80 is left out of the Host line, and Content-Length is written even for an empty body.
  EXPECT_EQ(串(超::编制请求("GET", "h", 80, "/", {}, "")),
            "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
  // Caller headers keep their order, duplicates and inner spaces: " 1 " after the usual ": " gives
  // two spaces in the output. The body of three characters counts as 9 bytes.
  const std::vector<标头> 标头们{头("X-B", "2"), 头("X-A", " 1 "), 头("X-B", "")};
  EXPECT_EQ(串(超::编制请求("POST")("h")(8080)("/p?q")(标头们)("甲乙丙")),
            "POST /p?q HTTP/1.1\r\nHost: h:8080\r\nConnection: close\r\nContent-Length: 9\r\n"
            "X-B: 2\r\nX-A:  1 \r\nX-B: \r\n\r\n甲乙丙");
  EXPECT_EQ(串(超::主机标头值("h", 80)), "h");
  EXPECT_EQ(串(超::主机标头值("h", 8080)), "h:8080");
  EXPECT_EQ(串(超::编制标头们({})), "");
  EXPECT_EQ(串(超::编制标头(头("A", "b c"))), "A: b c\r\n");

  struct 错例 {
    const char* 说明;
    std::function<void()> 体;
    const char* 消息;
  };
  // CR and LF are each refused on their own, since either could split a line of the request. The
  // last case fixes the order of the checks: with both faults present, the line break is reported
  // before the colon.
  const 错例 错表[] = {
      {"方法含 LF", [] { 超::编制请求("GE\nT", "h", 80, "/", {}, ""); }, "请求方法和主机中不可含有换行符"},
      {"主机含 CR", [] { 超::编制请求("GET", "h\r", 80, "/", {}, ""); }, "请求方法和主机中不可含有换行符"},
      {"目标含 LF", [] { 超::编制请求("GET", "h", 80, "/\n", {}, ""); }, "请求目标中不可含有换行符"},
      {"标头值含 LF", [] { 超::编制请求("GET", "h", 80, "/", {头("A", "x\ny")}, ""); }, "标头中不可含有换行符"},
      {"标头名含 CR", [] { 超::编制标头(头("A\r", "x")); }, "标头中不可含有换行符"},
      {"标头名含冒号", [] { 超::编制请求("GET", "h", 80, "/", {头("A", "1"), 头("B:", "2")}, ""); }, "标头名称中不可含有冒号"},
      {"名含冒号且值含换行", [] { 超::编制标头(头("B:", "\r")); }, "标头中不可含有换行符"},
  };
  for (const auto& e : 错表) EXPECT_ACCIDENT(e.体(), e.消息) << e.说明;
}

TEST(超文本传输协议, 解析状态行) {
  struct 例 {
    const char* 行;
    std::int64_t 码;
    const char* 原因;
  };
  // Only the prefix "HTTP/" is required, so the version may even be empty. The code sits between
  // the first and second space, and everything after that is the reason, with double and trailing
  // spaces kept.
  const 例 表[] = {
      {"HTTP/1.1 200 OK", 200, "OK"},
      {"HTTP/1.0 404 Not  Found ", 404, "Not  Found "},
      {"HTTP/ 100 ", 100, ""},
      {"HTTP/2 599 x", 599, "x"},
      {"HTTP/1.1 +301 Moved", 301, "Moved"},
  };
  for (const auto& e : 表) {
    auto [码, 原因] = 超::解析状态行(文(e.行));
    EXPECT_EQ(码, e.码) << e.行;
    EXPECT_EQ(串(原因), e.原因) << e.行;
  }
  struct 错例 {
    const char* 行;
    const char* 消息;
  };
  // "HTTP/1.1 200" lacks the second space, so the reason counts as missing. With two spaces after
  // the version the code field is empty, which is reported as out of range rather than skipped
  // over.
  const 错例 错表[] = {
      {"HTTX/1.1 200 OK", "响应状态行缺少协议版本"}, {"http/1.1 200 OK", "响应状态行缺少协议版本"},
      {"", "响应状态行缺少协议版本"},                {"HTTP/1.1", "响应状态行缺少状态码"},
      {"HTTP/1.1 200", "响应状态行缺少原因短语"},    {"HTTP/1.1 99 Low", "响应状态码超出范围"},
      {"HTTP/1.1 600 High", "响应状态码超出范围"},   {"HTTP/1.1 abc Letters", "响应状态码超出范围"},
      {"HTTP/1.1  200 OK", "响应状态码超出范围"},
  };
  for (const auto& e : 错表) EXPECT_ACCIDENT(超::解析状态行(文(e.行)), e.消息) << e.行;
}

TEST(超文本传输协议, 解析标头行) {
  struct 例 {
    const char* 行;
    const char* 名;
    const char* 值;
  };
  // The split is at the first colon, so "A:b: c" gives the value "b: c". Spaces and tabs are
  // dropped only at the start of the value; the name keeps its trailing space and may be empty.
  const 例 表[] = {
      {"Content-Type: text/plain", "Content-Type", "text/plain"},
      {"X:\tv ", "X", "v "},
      {"Name : v", "Name ", "v"},
      {"A:", "A", ""},
      {"A: \t ", "A", ""},
      {"A:b: c", "A", "b: c"},
      {": 无名", "", "无名"},
  };
  for (const auto& e : 表) {
    const 标头 头 = 超::解析标头行(文(e.行));
    EXPECT_EQ(串(头.first), e.名) << e.行;
    EXPECT_EQ(串(头.second), e.值) << e.行;
  }
  EXPECT_ACCIDENT(超::解析标头行("no colon here"), "无效响应标头：no colon here");
  const auto 们 = 超::解析标头行们({"A: 1", "B: 2", "A: 3"});
  ASSERT_EQ(们.size(), 3u);
  EXPECT_EQ(串(们[2].second), "3");
  // One bad line fails the whole list, and the message quotes that line.
  EXPECT_ACCIDENT(超::解析标头行们({"A: 1", "坏"}), "无效响应标头：坏");
}

TEST(超文本传输协议, 分隔与空白与换行) {
  struct 例 {
    const char* 分隔;
    const char* 文字;
    std::vector<std::string> 段;
  };
  // n separators always give n + 1 pieces, empty ones included: the three commas in "a,,b," make
  // four pieces, and an empty text makes one empty piece.
  const 例 表[] = {
      {",", "a,,b,", {"a", "", "b", ""}}, {",", "", {""}},      {"ab", "xabyab", {"x", "y", ""}},
      {"\r\n", "a\r\nb", {"a", "b"}},     {"--", "-", {"-"}},  {",", ",", {"", ""}},
  };
  for (const auto& e : 表) {
    std::vector<std::string> 得;
    for (const auto& s : 超::按字符串分隔(文(e.分隔), 文(e.文字))) 得.push_back(串(s));
    EXPECT_EQ(得, e.段) << e.文字;
  }
  EXPECT_ACCIDENT(超::按字符串分隔("", "abc"), "分隔符不可为空");
  EXPECT_EQ(串(超::去除开头空白(" \t x \t")), "x \t");
  EXPECT_EQ(串(超::去除开头空白(" \t")), "");
  // Only spaces and tabs count as leading blanks; a line feed stays.
  EXPECT_EQ(串(超::去除开头空白("\nx")), "\nx");
  EXPECT_TRUE(超::含换行吗("a\rb"));
  EXPECT_TRUE(超::含换行吗("a\n"));
  EXPECT_FALSE(超::含换行吗("a b\t"));
  EXPECT_ACCIDENT(超::中止为("自定的消息"), "自定的消息");
}

TEST(超文本传输协议, 解析响应) {
  // The first blank line ends the headers. A second CR LF CR LF belongs to the body and must not
  // be cut there.
  const 响应 r = 超::解析响应(
      文("HTTP/1.1 200 OK\r\nB: 1\r\nA:2\r\nB: 3\r\n\r\nbody\r\n\r\nmore"));
  EXPECT_EQ(r.状态码, 200);
  EXPECT_EQ(串(r.原因短语), "OK");
  ASSERT_EQ(r.标头们.size(), 3u);
  EXPECT_EQ(串(r.标头们[0].first), "B");
  EXPECT_EQ(串(r.标头们[1].second), "2");
  EXPECT_EQ(串(r.标头们[2].second), "3");
  EXPECT_EQ(串(r.正文), "body\r\n\r\nmore");

  const 响应 空 = 超::解析响应("HTTP/1.1 204 No Content\r\n\r\n");
  EXPECT_EQ(空.状态码, 204);
  EXPECT_EQ(串(空.原因短语), "No Content");
  EXPECT_TRUE(空.标头们.empty());
  EXPECT_TRUE(空.正文.空吗());

  // 正文里的零字节与非 UTF-8 字节原样保留。
  const 响应 二进制 = 超::解析响应(文(std::string("HTTP/1.1 200 OK\r\n\r\n\x80\0\xff", 22)));
  // Explicit lengths are needed, because a plain C string would end at the zero byte: 19 bytes of
  // status line and end marker plus 3 of body make the 22 above.
  EXPECT_EQ(串(二进制.正文), std::string("\x80\0\xff", 3));

  // Two bare line feeds do not count as the end of the headers; it has to be CR LF CR LF.
  EXPECT_ACCIDENT(超::解析响应("HTTP/1.1 200 OK\n\nbody"), "响应中没有标头结束标记");
  EXPECT_ACCIDENT(超::解析响应(""), "响应中没有标头结束标记");
  EXPECT_ACCIDENT(超::解析响应("HTTP/1.1 200 OK\r\nBad\r\n\r\n"), "无效响应标头：Bad");
  // Here the end marker is found, but the status line before it is empty, so the error comes from
  // the next stage.
  EXPECT_ACCIDENT(超::解析响应("\r\n\r\n"), "响应状态行缺少协议版本");
}

TEST(超文本传输协议, 确认有事件) {
  using 结 = 协::操作结果<std::int64_t>;
  // A successful wait with no event bits set means that the time ran out.
  EXPECT_EQ(事故消息([] { 超::确认有事件(结{协::操作成功<std::int64_t>{0}}); }), "网络操作超时");
  // Each non-zero event value passes, whichever bit it is; sorting out errors is left to the read
  // or write that follows.
  for (std::int64_t 事件 : {1, 2, 4, 8}) {
    EXPECT_EQ(事故消息([&] { 超::确认有事件(结{协::操作成功<std::int64_t>{事件}}); }), std::nullopt);
  }
  EXPECT_EQ(事故消息([] { 超::确认有事件(结{协::暂需等待<std::int64_t>{0}}); }), "等待事件时意外要求再次等待");
  EXPECT_EQ(事故消息([] { 超::确认有事件(结{协::连接已关闭{}}); }), "等待事件时连接已经关闭");
  EXPECT_EQ(事故消息([] { 超::确认有事件(结{协::操作失败{-EBADF}}); }),
            std::string("等待网络事件失败：") + std::strerror(EBADF));
}

// ---- 与回环服务器的往来 ----

// 回显：把收到的请求原样作正文送回。
void 回显(int fd) {
  const std::string 请求 = 读请求(fd);
  // The reply has no Content-Length: the body ends when the server closes the descriptor after
  // this function returns. Tests count on exactly three headers, with the two X-Dup lines in this
  // order.
  发(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nX-Dup: a\r\nX-Dup: b\r\n\r\n" + 请求);
}

// 读完请求后分几次送出给定的片，片间稍停。
std::function<void(int)> 分片送(std::vector<std::string> 片们, int 间隔毫秒 = 30) {
  return [片们 = std::move(片们), 间隔毫秒](int fd) {
    // The request is drained before answering, because closing a socket with unread bytes can send
    // a reset and lose the reply.
    读请求(fd);
    for (std::size_t i = 0; i < 片们.size(); ++i) {
      // The pause comes before every piece but the first, so the client usually sees each piece in
      // a read of its own.
      if (i > 0) 睡(间隔毫秒);
      发(fd, 片们[i]);
    }
  };
}

TEST(超文本传输协议, 获取的请求逐字节) {
  单连服务器 服(回显);
  // The echoed body shows what went over the wire: the UTF-8 path is not escaped, %20 is not
  // decoded, and the fragment is sent along.
  const 响应 r = 超::获取(文(网址(服.端口(), "/路径/x?q=1&r=%20#frag")));
  EXPECT_EQ(r.状态码, 200);
  EXPECT_EQ(串(r.原因短语), "OK");
  ASSERT_EQ(r.标头们.size(), 3u);
  EXPECT_EQ(串(r.标头们[1].first), "X-Dup");
  EXPECT_EQ(串(r.标头们[2].second), "b");
  EXPECT_EQ(串(r.正文), "GET /路径/x?q=1&r=%20#frag HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(服.端口()) +
                           "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
}

TEST(超文本传输协议, 提交与调用者标头) {
  // The first part is 18 bytes of text plus 3 binary ones, hence 21; the explicit count carries
  // the zero byte. With 100000 letters after it, Content-Length must read 100021.
  const std::string 正文 = std::string("名=值&二进制=\x01\x00\xfe", 21) + std::string(100000, 'z');
  单连服务器 服(回显);
  const 响应 r = 超::请求网址("POST", 文(网址(服.端口(), "/提交")),
                              {头("X-Second", "2"), 头("Content-Type", "text/plain; charset=utf-8"), 头("X-Second", "again")},
                              文(正文), 2000);
  EXPECT_EQ(串(r.正文), "POST /提交 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(服.端口()) +
                           "\r\nConnection: close\r\nContent-Length: " + std::to_string(正文.size()) +
                           "\r\nX-Second: 2\r\nContent-Type: text/plain; charset=utf-8\r\nX-Second: again\r\n\r\n" + 正文);
  单连服务器 服二(回显);
  // The curried form without caller headers: Content-Length is then the last header before the
  // blank line.
  const 响应 r2 = 超::提交(文(网址(服二.端口())))("a=1");
  EXPECT_TRUE(串(r2.正文).starts_with("POST / HTTP/1.1\r\n"));
  EXPECT_TRUE(串(r2.正文).ends_with("\r\nContent-Length: 3\r\n\r\na=1"));
}

TEST(超文本传输协议, 端口八十的主机标头不带端口) {
  单连服务器 服(回显, "127.0.0.1", 80);
  // Listening on port 80 may need privileges or find the port taken, so the test is skipped rather
  // than failed.
  if (!服.在听吗()) GTEST_SKIP() << "不能在 127.0.0.1:80 上监听";
  const 响应 r = 超::获取("http://127.0.0.1/");
  EXPECT_EQ(串(r.正文), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
}

TEST(超文本传输协议, 经IPv6回环发送请求) {
  单连服务器 服(回显, "::1");
  ASSERT_TRUE(服.在听吗());
  // The host is passed separately here, so the address with its colons never goes through the URL
  // parser.
  const 响应 r = 超::发送请求("GET", "::1", 服.端口(), "/六", {}, "", 2000);
  EXPECT_EQ(r.状态码, 200);
  EXPECT_TRUE(串(r.正文).starts_with("GET /六 HTTP/1.1\r\n"));
}

TEST(超文本传输协议, 各种响应) {
  struct 例 {
    const char* 说明;
    std::vector<std::string> 片们;
    std::int64_t 码;
    std::string 原因;
    std::size_t 标头数;
    std::string 正文;
  };
  // 17 bytes repeated 1000 times: a status line of about 17000 bytes, to show that its length is
  // not bounded by a small buffer.
  const std::string 长原因 = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "very long reason ";
    return s;
  }();
  const std::string 大正文 = [] {
    std::string s(3 << 20, '\0');
    // The pattern repeats every 251 bytes, which does not line up with power-of-two block sizes,
    // so a block that is swapped or dropped changes the result.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 131 % 251);
    return s;
  }();
  // Chunked framing is handed over undecoded as part of the body. In the case with three pieces no
  // single piece holds the whole end marker, so it can be found only in the joined bytes.
  const 例 表[] = {
      {"长原因短语", {"HTTP/1.1 418 " + 长原因 + "\r\nA: b\r\n\r\nx"}, 418, 长原因, 1, "x"},
      {"204 无正文", {"HTTP/1.1 204 No Content\r\nDate: today\r\n\r\n"}, 204, "No Content", 1, ""},
      {"分块正文带着框架", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", "0\r\n\r\n"}, 200, "OK", 1,
       "5\r\nhello\r\n0\r\n\r\n"},
      {"结束标记跨三片", {"HTTP/1.1 500 Internal Server Error\r\nA: 1\r", "\n\r", "\nrest"}, 500, "Internal Server Error",
       1, "rest"},
      {"大正文", {"HTTP/1.0 200 OK\r\n\r\n", 大正文.substr(0, 5000), 大正文.substr(5000)}, 200, "OK", 0, 大正文},
  };
  for (const auto& e : 表) {
    // The server takes one connection only, so each case needs its own.
    单连服务器 服(分片送(e.片们));
    const 响应 r = 超::获取(文(网址(服.端口())));
    EXPECT_EQ(r.状态码, e.码) << e.说明;
    EXPECT_EQ(串(r.原因短语), e.原因) << e.说明;
    EXPECT_EQ(r.标头们.size(), e.标头数) << e.说明;
    // Compared as a bool so that a failure does not print megabytes.
    EXPECT_TRUE(串(r.正文) == e.正文) << e.说明;
  }
}

TEST(超文本传输协议, 部件组成的交换) {
  单连服务器 服(分片送({"HTTP/1.1 200 OK\r\n", "\r\n正文"}));
  // The exchange taken apart: connect, write the whole request, read until the peer closes, then
  // parse. The connection number is passed by hand from step to step.
  const auto 连接 = 超::建立连接("127.0.0.1", 服.端口(), 2000);
  超::写完整(连接, 超::编制请求("GET", "x", 80, "/", {}, ""), 2000);
  const 字符串 原始 = 超::读取完整(连接, 2000);
  EXPECT_EQ(串(原始), "HTTP/1.1 200 OK\r\n\r\n正文");
  EXPECT_EQ(串(超::解析响应(原始).正文), "正文");
  // The single steps leave the connection open, so whoever called 建立连接 closes it.
  协::关闭(连接);
}

TEST(超文本传输协议, 涓流在时限之内不超时) {
  // 每次等待都给满时限：六个字节各隔 100 毫秒到，时限 300 毫秒，整个交换超过一个时限也不超时。
  单连服务器 服(分片送({"HTTP/1.1 200 OK\r\n\r\n", "a", "b", "c", "d", "e", "f"}, 100));
  // Six gaps of 100 ms add up to about 600 ms, twice the limit, yet no single wait comes near 300
  // ms. A limit on the whole exchange would fail here.
  const 响应 r = 超::请求网址("GET", 文(网址(服.端口())), {}, "", 300);
  EXPECT_EQ(串(r.正文), "abcdef");
}

// 失败的交换：消息逐字节，且前后描述符数相同。
struct 失败例 {
  const char* 说明;
  std::function<void(int)> 做法;
  // There may be several accepted messages, because timing decides whether a read or a write meets
  // the reset first.
  std::vector<std::string> 可接受的消息;
  // This and the next default let a table row leave out the body and the limit when they do not
  // matter to it.
  std::string 正文 = "";
  std::int64_t 时限 = 200;
};

TEST(超文本传输协议, 失败的交换关掉连接) {
  const std::string 复位读 = std::string("读取失败：") + std::strerror(ECONNRESET);
  const std::string 复位写 = std::string("写入失败：") + std::strerror(ECONNRESET);
  const std::string 管道写 = std::string("写入失败：") + std::strerror(EPIPE);
  // 16 MiB is far more than the socket buffers usually take, so the client should still be writing
  // when the reset arrives.
  const std::string 大正文(16 << 20, 'b');
  // The first two cases never answer, so the client runs into its 200 ms limit while 等对端关闭
  // discards what arrives. 写时复位 raises the limit to 5000 ms so that the reset, not a timeout, ends
  // the exchange.
  const 失败例 表[] = {
      {"什么都不发", [](int fd) { 读请求(fd); 等对端关闭(fd); }, {"网络操作超时"}},
      {"不读请求", [](int fd) { 等对端关闭(fd); }, {"网络操作超时"}, 大正文},
      {"立即关闭", [](int fd) { 读请求(fd); }, {"响应中没有标头结束标记"}},
      {"只有 LF LF", [](int fd) { 读请求(fd); 发(fd, "HTTP/1.1 200 OK\n\nbody"); }, {"响应中没有标头结束标记"}},
      {"坏状态行", [](int fd) { 读请求(fd); 发(fd, "HTTP/1.1 200\r\n\r\n"); }, {"响应状态行缺少原因短语"}},
      {"读时复位", [](int fd) { 读请求(fd); 复位(fd); }, {复位读, 复位写}},
      {"写时复位", [](int fd) { 睡(50); 复位(fd); }, {复位写, 管道写, 复位读}, 大正文, 5000},
      {"回应一半后复位", [](int fd) { 读请求(fd); 发(fd, "HTTP/1.1 200 OK\r\n"); 睡(50); 复位(fd); }, {复位读}},
  };
  for (const auto& e : 表) {
    单连服务器 服(e.做法);
    // Counted after the server exists, so that its listening socket is in both counts.
    const int 之前 = 描述符数();
    const auto 消息 = 事故消息([&] { 超::请求网址("POST", 文(网址(服.端口())), {}, 文(e.正文), e.时限); });
    // Wait for the server thread first: the connection it accepted is in the same process, and
    // would be counted as long as it is open.
    服.等完();
    EXPECT_EQ(描述符数(), 之前) << e.说明;
    // This has to be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(消息.has_value()) << e.说明;
    bool 合 = false;
    for (const auto& m : e.可接受的消息) 合 = 合 || *消息 == m;
    EXPECT_TRUE(合) << e.说明 << "：" << *消息;
  }
}

TEST(超文本传输协议, 连接不上) {
  auto [码, 监听] = 禾川_传输控制协议_监听("127.0.0.1", 0, 1);
  ASSERT_EQ(码, 0);
  const auto 端口 = 禾川_传输控制协议_获取本地端口(监听).second;
  禾川_传输控制协议_关闭(监听);
  const int 之前 = 描述符数();
  const std::string 拒绝 = std::strerror(ECONNREFUSED);
  const auto 消息 = 事故消息([&] { 超::获取(文(网址(static_cast<int>(端口)))); });
  // A refused non-blocking connect may be reported at once or only on completion, so both prefixes
  // are accepted.
  EXPECT_TRUE(消息 == "完成连接失败：" + 拒绝 || 消息 == "开始连接失败：" + 拒绝) << 消息.value_or("（无事故）");

  // The .invalid domain is reserved and should never resolve. The code is fetched from the native
  // layer first, so the expected text follows the resolver of the machine and is not fixed here.
  const auto 解析码 = 禾川_传输控制协议_开始连接("nothing.invalid", 80).first;
  ASSERT_LE(解析码, -19900);
  EXPECT_EQ(事故消息([] { 超::获取("http://nothing.invalid/"); }),
            "开始连接失败：" + 串(禾川_传输控制协议_错误消息(解析码)));
  // An empty host gets through the URL parser and fails only when the connection is started.
  EXPECT_EQ(事故消息([] { 超::获取("http://:8080/"); }), std::string("开始连接失败：") + std::strerror(EINVAL));
  EXPECT_EQ(描述符数(), 之前);
}

TEST(超文本传输协议, 坏标头在连接之前失败) {
  // The listener stays open throughout: had the client connected before checking the headers, that
  // connection would now wait in its queue.
  auto [码, 监听] = 禾川_传输控制协议_监听("127.0.0.1", 0, 1);
  ASSERT_EQ(码, 0);
  const auto 端口 = 禾川_传输控制协议_获取本地端口(监听).second;
  EXPECT_EQ(事故消息([&] { 超::请求网址("GET", 文(网址(static_cast<int>(端口))), {头("A", "x\ny")}, "", 1000); }),
            "标头中不可含有换行符");
  EXPECT_EQ(事故消息([&] { 超::请求网址("GET", 文(网址(static_cast<int>(端口))), {头("A:", "x")}, "", 1000); }),
            "标头名称中不可含有冒号");
  // 没人来连过。
  EXPECT_EQ(禾川_传输控制协议_等待(监听, 1, 50).second, 0);
  // Accept gives 1 instead of the 0 of success, which confirms that no connection is queued.
  EXPECT_EQ(禾川_传输控制协议_接受(监听).first, 1);
  禾川_传输控制协议_关闭(监听);
}

}  // namespace
