/*
 * Waits for readiness on many descriptors at once through poll. The entry function checks the
 * arguments, turns each (descriptor, interest) pair into a pollfd, and returns code 0 with one
 * event mask per item in input order. Failures come back as a negative errno with an empty list,
 * and a timeout is a success whose masks are all 0.
 */
#include "运行时支持库/原生/多路等待.hpp"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "运行时支持库/原生/系统调用.hpp"

namespace {

constexpr std::int64_t 上限31位 = 2147483647;

using 结果 = std::pair<std::int64_t, std::vector<std::int64_t>>;

结果 失败(int 错误号) { return {-static_cast<std::int64_t>(错误号), {}}; }

// Several bits can be set together: POLLIN with POLLHUP gives 1 + 8 = 9.
std::int64_t 事件位(short 返回) {
  std::int64_t 位 = 0;
  if (返回 & (POLLIN | POLLPRI)) 位 |= 1;
  if (返回 & POLLOUT) 位 |= 2;
  if (返回 & (POLLERR | POLLNVAL)) 位 |= 4;
  if (返回 & POLLHUP) 位 |= 8;
  return 位;
}

}  // namespace

结果 禾川_异步_输入输出多路等待(const std::pair<std::int64_t, std::int64_t>* 项, std::int64_t 数量,
                                std::int64_t 限时毫秒) {
  if (限时毫秒 < -1 || 限时毫秒 > 上限31位) return 失败(EINVAL);
  if (数量 < 0 || 数量 > 上限31位 || (数量 > 0 && 项 == nullptr)) return 失败(EINVAL);
  const int 时限 = static_cast<int>(限时毫秒);

  if (数量 == 0) {
    // 空数组的 poll 就是睡一段时限。
    const int 回 = 禾川_重试中断([&] { return ::poll(nullptr, 0, 时限); });
    if (回 == -1) return 失败(errno);
    return {0, {}};
  }

  const auto n = static_cast<std::size_t>(数量);
  std::vector<std::int64_t> 事件;
  try {
    // Sized before the poll, so running out of memory is reported as ENOMEM and no events are
    // lost.
    事件.resize(n);
  } catch (const std::bad_alloc&) {
    return 失败(ENOMEM);
  }
  auto* 描述 = static_cast<pollfd*>(std::malloc(n * sizeof(pollfd)));
  if (描述 == nullptr) return 失败(ENOMEM);

  for (std::size_t i = 0; i < n; ++i) {
    const auto [描述符, 关注] = 项[i];
    if (描述符 < 0 || 描述符 > 上限31位 || 关注 < 1 || 关注 > 3) {
      std::free(描述);
      return 失败(EINVAL);
    }
    short 要 = 0;
    if (关注 & 1) 要 |= POLLIN;
    if (关注 & 2) 要 |= POLLOUT;
    描述[i] = pollfd{static_cast<int>(描述符), 要, 0};
  }

  const int 回 = 禾川_重试中断([&] { return ::poll(描述, static_cast<nfds_t>(n), 时限); });
  if (回 == -1) {
    // Saved first, because free may change errno.
    const int 错误号 = errno;
    std::free(描述);
    return 失败(错误号);
  }
  for (std::size_t i = 0; i < n; ++i) 事件[i] = 事件位(描述[i].revents);
  std::free(描述);
  return {0, std::move(事件)};
}
