// 每个模糊目标共用的初始化：与程序的 main 一样准备运行时（装好未捕捉失败的报告）。
#include "tests/模糊/模糊支持.hpp"

// libFuzzer calls this once, before it runs any input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  模糊支持::准备(argc, argv);
  return 0;
}
