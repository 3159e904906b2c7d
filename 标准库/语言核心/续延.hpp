// 续延：以当前续延调用。f 得到一个逃逸函数 k；f 正常返回，其值即结果；调用 k(v) 则放回
// 捕获时的当前处理器，并让这次捕获立即以 v 返回，其间运行的一切都被放弃（析构函数清理）。
// 捕获返回之后再调用 k 是内部错误中止。
//
// 线程：只在主线程上用。
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "运行时支持库/原生/异常.hpp"

namespace 标准库::语言核心::续延 {

void 模块初始化();

// 逃逸函数：以值恢复它所属的捕获。
template <class T>
class 逃逸 {
 public:
  逃逸(std::int64_t 编号, std::optional<T>* 槽, 禾川_异常处理器 处理器)
      : 编号_(编号), 槽_(槽), 处理器_(处理器) {}
  [[noreturn]] void operator()(T 值) const {
    // Checked before the slot is touched: 槽_ points into the stack frame of the capture, which is
    // gone once the capture has returned.
    if (禾川_获取续延异常处理器(编号_).活动 == nullptr) {
      禾川_运行时报错并中止("续延已经返回，无法再恢复", 禾川值::整数(编号_));
    }
    槽_->emplace(std::move(值));
    禾川_设置当前异常处理器(处理器_);
    禾川_恢复续延(编号_);
  }

 private:
  std::int64_t 编号_;
  std::optional<T>* 槽_;
  禾川_异常处理器 处理器_;
};

// 以当前续延调用：T 是结果类型，f 取 逃逸<T>。
template <class T, class F>
T 以当前续延调用(F&& f) {
  std::optional<T> 槽;
  const std::int64_t 编号 = 禾川_获取下个续延异常编号();
  const 禾川_异常处理器 捕获时 = 禾川_获取当前异常处理器();
  禾川_设置续延异常处理器(编号, 禾川_续延点{&槽});
  struct 注销 {
    std::int64_t n;
    // Clearing the point when the capture is left is what makes a later k call fail the activity
    // check.
    ~注销() { 禾川_设置续延异常处理器(n, 禾川_续延点{}); }
  } 注销守卫{编号};
  try {
    return std::forward<F>(f)(逃逸<T>(编号, &槽, 捕获时));
  } catch (const 禾川_续延转移& 转移) {
    // Not this capture's number, so the transfer must go on to an enclosing capture or try.
    if (转移.编号 != 编号) throw;
    // 展开途中各层尝试运行放回了各自的处理器；最后以捕获时的为准。
    禾川_设置当前异常处理器(捕获时);
    return std::move(*槽);
  }
}

}  // namespace 标准库::语言核心::续延
