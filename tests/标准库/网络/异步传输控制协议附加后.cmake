# 回声服务的测试要用示例程序：先把它建好，并告诉测试它在哪里。
set(hc_echo_test_stem "异步传输控制协议_回声服务_测试")
if(TARGET example_echo AND DEFINED HC_TEST_TARGET_${hc_echo_test_stem})
  set(hc_echo_test_target ${HC_TEST_TARGET_${hc_echo_test_stem}})
  add_dependencies(${hc_echo_test_target} example_echo)
  target_compile_definitions(${hc_echo_test_target} PRIVATE HC_ECHO_SERVER="$<TARGET_FILE:example_echo>")
endif()
