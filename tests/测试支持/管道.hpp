// 测试用：一根执行时关闭的管道，对象析构时关掉还开着的两端。
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace 测试支持 {

struct 管道 {
  // A negative value marks an end that is not open.
  int 读 = -1, 写 = -1;
  管道() {
    int 端[2];
    EXPECT_EQ(::pipe2(端, O_CLOEXEC), 0);
    读 = 端[0];
    写 = 端[1];
  }
  管道(const 管道&) = delete;
  管道& operator=(const 管道&) = delete;
  ~管道() {
    if (读 >= 0) ::close(读);
    if (写 >= 0) ::close(写);
  }
  // Returns void because the ASSERT macros need that.
  void 写一字节() const { ASSERT_EQ(::write(写, "x", 1), 1); }
  void 关写() {
    ::close(写);
    // Keeps the destructor from closing a number that may have been reused.
    写 = -1;
  }
};

}  // namespace 测试支持
