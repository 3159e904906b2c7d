#include "标准库/语言核心/动态分类.hpp"

namespace 标准库::语言核心::动态分类 {

void 模块初始化() {}

}  // namespace 标准库::语言核心::动态分类
