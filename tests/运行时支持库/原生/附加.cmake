# 子进程替身：不经库启动的普通程序，与试验程序放在一处，先于测试构建。
add_executable(hc_subprocess_standin ${CMAKE_CURRENT_LIST_DIR}/子进程替身.cpp)
set_target_properties(hc_subprocess_standin PROPERTIES
  OUTPUT_NAME "子进程替身" RUNTIME_OUTPUT_DIRECTORY ${HC_TEST_PROGRAM_DIR})
list(APPEND HC_ALL_TEST_PROGRAM_TARGETS hc_subprocess_standin)
