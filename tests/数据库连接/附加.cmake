# 数据库客户端测试的两样前置：
# 一、客户端替身：普通 C++ 程序，测试把它以 sqlite3、psql 之名放在 PATH 最前；
# 二、一次性的 PostgreSQL 服务器作 ctest 夹具 pg：在一切要它的测试之前起，之后停，测试失败也停。
#    连接环境写在构建树的 pg/pg.env；没装服务器程序时起不来，要它的测试随之失败，不会悄悄跳过。
add_executable(hc_db_client_standin ${CMAKE_CURRENT_LIST_DIR}/客户端替身.cpp)
set_target_properties(hc_db_client_standin PROPERTIES
  OUTPUT_NAME "客户端替身" RUNTIME_OUTPUT_DIRECTORY ${HC_TEST_PROGRAM_DIR})
list(APPEND HC_ALL_TEST_PROGRAM_TARGETS hc_db_client_standin)

set(HC_PG_DIR ${CMAKE_BINARY_DIR}/pg)
add_test(NAME pg.start COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg.sh start ${HC_PG_DIR})
set_tests_properties(pg.start PROPERTIES FIXTURES_SETUP pg TIMEOUT 300)
add_test(NAME pg.stop COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg.sh stop ${HC_PG_DIR})
set_tests_properties(pg.stop PROPERTIES FIXTURES_CLEANUP pg TIMEOUT 180)
set(HC_TEST_PROPERTIES_外库命令_测试 FIXTURES_REQUIRED pg)
