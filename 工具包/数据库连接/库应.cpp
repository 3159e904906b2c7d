#include "工具包/数据库连接/库应.hpp"

namespace 工具包::数据库连接::库应 {

void 模块初始化() {}

}  // namespace 工具包::数据库连接::库应
