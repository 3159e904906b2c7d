/*
 * Turns a 禾川值 into readable text on standard error, choosing the wording by its kind number.
 * Tuples and constructors recurse: 打印禾川值 passes their field list to 打印元组, which calls back for
 * each field one level deeper. The depth handed along is what bounds that recursion.
 */
#include "运行时支持库/原生/禾川值.hpp"

#include <cstdio>

const std::vector<禾川值>& 禾川值::字段() const {
  // Stands in for a null 字段_, so callers can loop over the returned reference without checking the
  // kind first.
  static const std::vector<禾川值> 无;
  return 字段_ ? *字段_ : 无;
}

namespace {

void 打印元组(const std::vector<禾川值>& 字段, std::int64_t 深度) {
  std::fprintf(stderr, "元组(%llu): [", static_cast<unsigned long long>(字段.size()));
  for (std::size_t i = 0; i < 字段.size(); ++i) {
    if (i > 0) std::fputs(", ", stderr);
    打印禾川值(字段[i], 深度 + 1);
  }
  std::fputs("]", stderr);
}

}  // namespace

void 打印禾川值(const 禾川值& 值, std::int64_t 深度) {
  // Depth 10 is still described and 11 is not, so a print begun at 0 shows at most eleven levels.
  if (深度 > 10) {
    std::fputs("...", stderr);
    return;
  }
  switch (值.种类()) {
    case 禾川值::空值种类:
      std::fputs("（空值）", stderr);
      break;
    case 禾川值::元组种类:
      打印元组(值.字段(), 深度);
      break;
    case 禾川值::整数种类:
      std::fprintf(stderr, "整数：%lld", static_cast<long long>(值.整数值()));
      break;
    case 禾川值::小数种类:
      std::fprintf(stderr, "小数：%f", 值.小数值());
      break;
    case 禾川值::静态字节串种类:
      std::fprintf(stderr, "静态字节串（长度：%llu）", static_cast<unsigned long long>(值.文字值().长度()));
      break;
    case 禾川值::爻种类:
      std::fprintf(stderr, "爻：%s", 值.爻值() ? "阳" : "阴");
      break;
    case 禾川值::函数指针种类:
      std::fprintf(stderr, "函数指针：%p", 值.指针值());
      break;
    case 禾川值::静态对象指针种类:
      std::fprintf(stderr, "静态对象指针：%p", 值.指针值());
      break;
    case 禾川值::栈指针种类:
      std::fprintf(stderr, "栈指针：%p", 值.指针值());
      break;
    case 禾川值::转移地址种类:
      std::fprintf(stderr, "转移地址：%p", 值.指针值());
      break;
    case 禾川值::堆字节串种类:
      std::fprintf(stderr, "堆字节串（长度：%llu）", static_cast<unsigned long long>(值.文字值().长度()));
      break;
    case 禾川值::字节串头种类:
      std::fprintf(stderr, "字节串头（长度：%llu）", static_cast<unsigned long long>(值.整数值()));
      break;
    case 禾川值::构造器种类:
      // 字段作为同深度下一层的元组描述。
      std::fprintf(stderr, "<构造器(%llu)：", static_cast<unsigned long long>(值.构造器序号()));
      // 打印元组 doesn't test the depth itself, so the check is made here: at depth 10 three dots
      // replace the whole field list.
      if (深度 + 1 > 10) {
        std::fputs("...", stderr);
      } else {
        打印元组(值.字段(), 深度 + 1);
      }
      std::fputs(">", stderr);
      break;
    default:
      std::fprintf(stderr, "未知类型：%llu", static_cast<unsigned long long>(值.种类()));
      break;
  }
}
