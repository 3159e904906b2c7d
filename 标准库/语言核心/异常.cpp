/*
 * Raises a failure by throwing the message as a text value.
 */
#include "标准库/语言核心/异常.hpp"

namespace 标准库::语言核心::异常 {

void 模块初始化() {}

void 发生事故(const 字符串& 消息) { 禾川_抛出(禾川值::文字(消息)); }

}  // namespace 标准库::语言核心::异常
