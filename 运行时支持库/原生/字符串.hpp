// 字符串：系统里一切文字与字节串的值。
//
// 一个字符串是不可变的字节序列，带字节长度；字节之后总跟着一个不属于它的零字节，
// 因此任何字符串都能不经复制地当作以零结尾的串交给操作系统。字符串自身可含零字节；
// 交给系统或格式化输出的操作只看到第一个零字节之前的部分。UTF-8 只是惯例，从不校验。
// 字节串（字节串）与字符串是同一个类型。
//
// 长度上限为 4294967294 字节：长度以“长度加一”存于 32 位。造出更长的字符串是致命中止
// “字节串长度超过运行时上限”；所有新字符串都经 `禾川_新字符串块` 一处检查。
//
// 线程：值不可变，引用计数是原子的，故同一字符串可在线程间共享与复制。
//
// 布局（16 字节）：
//   字节_      指向首字节；其后 长度 处为零字节
//   长度加一_  字节长度 + 1（0 不出现）
//   种类_      4 = 程序映像里的字面量（不复制、不计数）；10 = 运行时造的堆字符串
// 堆字符串的字节前紧挨着一个 8 字节的块头（引用计数），块由 malloc 分配：
//   [引用数 u64][字节 × 长度][0]
//            ^ 字节_
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// One less than the 32-bit maximum, because length plus one is stored: 4294967294 + 1 = 4294967295
// still fits.
inline constexpr std::uint64_t 禾川_字符串长度上限 = 4294967294ULL;

class 字节缓冲;

class 字符串 {
 public:
  static constexpr std::uint32_t 字面量种类 = 4;
  static constexpr std::uint32_t 堆种类 = 10;

  // 空字符串（字面量 ""）。
  constexpr 字符串() noexcept : 字节_(""), 长度加一_(1), 种类_(字面量种类) {}

  // 包装字符串字面量，不复制。consteval 保证实参是静态存储的字面量。
  template <std::size_t N>
  consteval 字符串(const char (&字面)[N]) noexcept  // NOLINT: 隐式转换是有意的
      : 字节_(字面), 长度加一_(static_cast<std::uint32_t>(N)), 种类_(字面量种类) {}

  // Copying shares the bytes: a heap string gains one reference, a literal just has its pointer
  // copied.
  字符串(const 字符串& 其他) noexcept
      : 字节_(其他.字节_), 长度加一_(其他.长度加一_), 种类_(其他.种类_) {
    增引用();
  }
  字符串(字符串&& 其他) noexcept
      : 字节_(其他.字节_), 长度加一_(其他.长度加一_), 种类_(其他.种类_) {
    // The source becomes an empty literal, so its destructor will not drop the reference that
    // moved here.
    其他.置空();
  }
  字符串& operator=(const 字符串& 其他) noexcept {
    if (this != &其他) {
      // The temporary takes its reference first; after the swap it holds the old value and
      // releases it on leaving the scope.
      字符串 副本(其他);
      交换(副本);
    }
    return *this;
  }
  字符串& operator=(字符串&& 其他) noexcept {
    if (this != &其他) {
      // The old reference must go before the fields are overwritten, since 头() finds the header
      // through 字节_.
      if (种类_ == 堆种类) 减引用();
      字节_ = 其他.字节_;
      长度加一_ = 其他.长度加一_;
      种类_ = 其他.种类_;
      其他.置空();
    }
    return *this;
  }
  constexpr ~字符串() {
    if (种类_ == 堆种类) 减引用();
  }

  // 复制 n 个字节成新字符串（可含零字节）。超过上限即致命中止。
  static 字符串 复制(const void* 字节, std::size_t 长度);
  static 字符串 复制(std::string_view 视图) { return 复制(视图.data(), 视图.size()); }
  // 复制以零结尾的 C 串（不含零字节）。
  static 字符串 复制C串(const char* c串) { return 复制(c串, std::strlen(c串)); }

  const char* 数据() const noexcept { return 字节_; }
  // 以零结尾的形式；与 数据() 相同，给系统接口时用这个名字表明意图。
  const char* c串() const noexcept { return 字节_; }
  // No underflow, because 长度加一_ is at least 1. The literal "abc" has N = 4 with its zero byte,
  // giving length 3.
  std::size_t 长度() const noexcept { return 长度加一_ - 1u; }
  bool 空吗() const noexcept { return 长度加一_ == 1u; }
  std::uint32_t 种类() const noexcept { return 种类_; }
  std::string_view 视图() const noexcept { return {字节_, 长度()}; }
  // No bounds check here. 序数 may equal the length, which reads the trailing zero byte; the
  // unsigned result keeps bytes above 127 positive.
  unsigned char 字节(std::size_t 序数) const noexcept {
    return static_cast<unsigned char>(字节_[序数]);
  }

  // Compares lengths first, then the raw bytes, so embedded zeros count and a literal can equal a
  // heap string.
  friend bool operator==(const 字符串& a, const 字符串& b) noexcept {
    return a.长度加一_ == b.长度加一_ && std::memcmp(a.字节_, b.字节_, a.长度()) == 0;
  }

  void 交换(字符串& 其他) noexcept {
    std::swap(字节_, 其他.字节_);
    std::swap(长度加一_, 其他.长度加一_);
    std::swap(种类_, 其他.种类_);
  }

 private:
  friend class 字节缓冲;
  friend 字符串 禾川_接管字符串块(char* 块, std::size_t 长度);

  struct 块头 {
    std::atomic<std::uint64_t> 引用数;
  };
  static constexpr std::size_t 块头大小 = sizeof(块头);
  static_assert(块头大小 == 8);

  // Valid for heap strings only: a literal has no header in front of its bytes.
  块头* 头() const noexcept {
    return reinterpret_cast<块头*>(const_cast<char*>(字节_) - 块头大小);
  }
  void 增引用() noexcept {
    // Relaxed order is enough, since the caller already holds a reference that keeps the block
    // alive.
    if (种类_ == 堆种类) 头()->引用数.fetch_add(1, std::memory_order_relaxed);
  }
  void 减引用() noexcept;  // 只对堆字符串调用
  void 置空() noexcept {
    字节_ = "";
    长度加一_ = 1;
    种类_ = 字面量种类;
  }

  const char* 字节_;
  std::uint32_t 长度加一_;
  std::uint32_t 种类_;
};

static_assert(sizeof(字符串) == 16);

// 字节串与字符串同一表示。
using 字节串 = 字符串;

// 长度检查：超过上限即致命中止“字节串长度超过运行时上限”。所有造字符串的路都经过这里。
void 禾川_检查字符串长度(std::uint64_t 长度);

// 可增长的字节缓冲，用完可不经复制地变成字符串（捕获输出、拼接、读网络都用它）。
// 追加按倍增摊还为线性。内存取自 malloc；分配失败时 追加/预留 返回 false，不中止。
class 字节缓冲 {
 public:
  字节缓冲() noexcept = default;
  字节缓冲(const 字节缓冲&) = delete;
  字节缓冲& operator=(const 字节缓冲&) = delete;
  字节缓冲(字节缓冲&& 其他) noexcept;
  字节缓冲& operator=(字节缓冲&& 其他) noexcept;
  ~字节缓冲();

  // 追加 n 字节；失败（长度溢出或内存不足）返回 false，已有内容不变。
  [[nodiscard]] bool 追加(const void* 字节, std::size_t n) noexcept;
  [[nodiscard]] bool 追加(std::string_view 视图) noexcept { return 追加(视图.data(), 视图.size()); }
  // 确保至少能再放 n 字节而不重新分配。
  [[nodiscard]] bool 预留(std::size_t n) noexcept;
  // 直接写入的空间：先 预留，写入后 已写入(n)。
  char* 尾部() noexcept { return 数据_ + 长度_; }
  // The caller must have reserved room for n bytes. This moves the end forward and restores the
  // trailing zero that direct writes through 尾部 may have overwritten.
  void 已写入(std::size_t n) noexcept {
    if (数据_ == nullptr) return;  // 未分配过：只可能 n == 0
    长度_ += n;
    数据_[长度_] = 0;
  }

  const char* 数据() const noexcept { return 数据_ ? 数据_ : ""; }
  std::size_t 长度() const noexcept { return 长度_; }
  std::size_t 容量() const noexcept { return 容量_; }
  // Keeps the block and its capacity for reuse; only the length and the terminator are reset.
  void 清空() noexcept {
    长度_ = 0;
    if (数据_) 数据_[0] = 0;
  }

  // 把内容交给一个字符串（不复制字节）；超过长度上限即致命中止。之后缓冲为空。
  字符串 成字符串();

 private:
  bool 扩到(std::size_t 需要) noexcept;

  char* 块_ = nullptr;   // malloc 所得，前 8 字节留作字符串块头
  char* 数据_ = nullptr;  // 块_ + 8
  std::size_t 长度_ = 0;
  std::size_t 容量_ = 0;  // 可放的字节数，不含结尾零字节
};
