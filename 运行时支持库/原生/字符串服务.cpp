#include "运行时支持库/原生/字符串服务.hpp"

#include <cstring>

#include "运行时支持库/原生/异常.hpp"

bool 禾川_字符串相等(const 字符串& a, const 字符串& b) { return a == b; }

字符串 禾川_字节转字符串(std::int64_t 字节) {
  if (字节 < 1 || 字节 > 255) 报错并中止("字节转字符串只接受一至二百五十五之间的整数");
  const char c = static_cast<char>(static_cast<unsigned char>(字节));
  return 字符串::复制(&c, 1);
}

字符串 禾川_字符串拼接(const 字符串& a, const 字符串& b) {
  const std::uint64_t 和 = static_cast<std::uint64_t>(a.长度()) + b.长度();
  if (和 >= (1ULL << 32)) 报错并中止("字符串拼接结果超过运行时长度上限");
  if (和 == 4294967295ULL) 报错并中止("字节串长度超过运行时上限");
  字节缓冲 缓冲;
  if (!缓冲.预留(static_cast<std::size_t>(和))) 报错并中止("无法为字节串分配内存");
  (void)缓冲.追加(a.数据(), a.长度());
  (void)缓冲.追加(b.数据(), b.长度());
  return 缓冲.成字符串();
}
