/*
 * Backs immutable, reference-counted byte strings and the growable buffer that can become one
 * without copying. Both use the same malloc block: an 8-byte header, the bytes, then a zero byte.
 * That shared layout lets 成字符串 hand its block to 禾川_接管字符串块, which builds the header in place with
 * a count of 1; the last 减引用 frees it. Failed growth comes back as false, while an excessive
 * string length ends the program.
 */
#include "运行时支持库/原生/字符串.hpp"

#include <cstdlib>
#include <new>
#include <utility>

#include "运行时支持库/原生/异常.hpp"

void 禾川_检查字符串长度(std::uint64_t 长度) {
  if (长度 > 禾川_字符串长度上限) 报错并中止("字节串长度超过运行时上限");
}

void 字符串::减引用() noexcept {
  // acq_rel makes the other owners' earlier accesses happen before the free done by whichever
  // thread sees the old value 1.
  if (头()->引用数.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    头()->~块头();
    std::free(头());
  }
}

// 块 must come from malloc, with 8 spare bytes in front and the zero byte already written after the
// content; ownership passes to the result.
字符串 禾川_接管字符串块(char* 块, std::size_t 长度) {
  禾川_检查字符串长度(长度);
  auto* 头 = new (块) 字符串::块头{};
  头->引用数.store(1, std::memory_order_relaxed);
  字符串 结果;
  结果.字节_ = 块 + 字符串::块头大小;
  结果.长度加一_ = static_cast<std::uint32_t>(长度 + 1);
  结果.种类_ = 字符串::堆种类;
  return 结果;
}

字符串 字符串::复制(const void* 字节, std::size_t 长度) {
  禾川_检查字符串长度(长度);
  if (长度 == 0) return 字符串();
  char* 块 = static_cast<char*>(std::malloc(块头大小 + 长度 + 1));
  if (块 == nullptr) 报错并中止("无法为字节串分配内存");
  std::memcpy(块 + 块头大小, 字节, 长度);
  块[块头大小 + 长度] = 0;
  return 禾川_接管字符串块(块, 长度);
}

字节缓冲::字节缓冲(字节缓冲&& 其他) noexcept
    : 块_(std::exchange(其他.块_, nullptr)),
      数据_(std::exchange(其他.数据_, nullptr)),
      长度_(std::exchange(其他.长度_, 0)),
      容量_(std::exchange(其他.容量_, 0)) {}

字节缓冲& 字节缓冲::operator=(字节缓冲&& 其他) noexcept {
  if (this != &其他) {
    std::free(块_);
    块_ = std::exchange(其他.块_, nullptr);
    数据_ = std::exchange(其他.数据_, nullptr);
    长度_ = std::exchange(其他.长度_, 0);
    容量_ = std::exchange(其他.容量_, 0);
  }
  return *this;
}

字节缓冲::~字节缓冲() { std::free(块_); }

bool 字节缓冲::扩到(std::size_t 需要) noexcept {
  if (需要 <= 容量_) return true;
  constexpr std::size_t 最大 = SIZE_MAX - 字符串::块头大小 - 1;
  if (需要 > 最大) return false;
  // Doubling starts from 15, so a request for 100 goes 15, 30, 60, 120. Near the maximum the exact
  // request is taken, which keeps the doubling from overflowing.
  std::size_t 新容量 = 容量_ < 15 ? 15 : 容量_;
  while (新容量 < 需要) {
    新容量 = 新容量 > 最大 / 2 ? 需要 : 新容量 * 2;
  }
  char* 新块 = static_cast<char*>(std::realloc(块_, 字符串::块头大小 + 新容量 + 1));
  if (新块 == nullptr) return false;
  块_ = 新块;
  数据_ = 新块 + 字符串::块头大小;
  容量_ = 新容量;
  数据_[长度_] = 0;
  return true;
}

bool 字节缓冲::预留(std::size_t n) noexcept {
  if (n > SIZE_MAX - 长度_) return false;
  return 扩到(长度_ + n);
}

bool 字节缓冲::追加(const void* 字节, std::size_t n) noexcept {
  if (n == 0) return true;
  if (!预留(n)) return false;
  std::memcpy(数据_ + 长度_, 字节, n);
  已写入(n);
  return true;
}

字符串 字节缓冲::成字符串() {
  if (长度_ == 0) {
    清空();
    return 字符串();
  }
  禾川_检查字符串长度(长度_);
  // 多余的容量还给分配器；大块时 realloc 缩小通常就地完成，不复制。
  if (容量_ - 长度_ > 4096) {
    // When realloc fails the old block is still valid, so it is kept at its larger size.
    if (char* 缩 = static_cast<char*>(std::realloc(块_, 字符串::块头大小 + 长度_ + 1))) 块_ = 缩;
  }
  字符串 结果 = 禾川_接管字符串块(块_, 长度_);
  块_ = nullptr;
  数据_ = nullptr;
  长度_ = 0;
  容量_ = 0;
  return 结果;
}
