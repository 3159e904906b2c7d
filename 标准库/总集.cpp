#include "标准库/总集.hpp"

namespace 标准库::总集 {

void 模块初始化() {}

}  // namespace 标准库::总集
