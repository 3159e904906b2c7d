// 测试程序的 main：先照 hc数据库 的 main 准备运行时、初始化库的全部模块，再跑 GoogleTest。
#include <gtest/gtest.h>

#include "标准库/总集.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  禾川_准备运行时(argc, argv);
  禾川_初始化模块(标准库::总集::库模块表);
  return RUN_ALL_TESTS();
}
