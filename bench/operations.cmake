# Loading the large fleet through ApiCalls against the sandbox over loopback.
qt_add_executable(bench_operations ${CMAKE_CURRENT_SOURCE_DIR}/operations/bench_operations.cpp)
vtl_moc_own_sources(bench_operations)
target_link_libraries(bench_operations PRIVATE vantrel_core vtl_test_support)
add_test(NAME bench_operations COMMAND bench_operations)
set_tests_properties(bench_operations PROPERTIES LABELS bench TIMEOUT 900 ENVIRONMENT
  "VANTREL_SANDBOX=${PROJECT_SOURCE_DIR}/sandbox/server.py;VANTREL_PYTHON=/usr/bin/python3;QT_LOGGING_RULES=vantrel.dev.debug=false;TZ=:/etc/localtime")
