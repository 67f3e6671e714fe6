# Peak memory of answers over their size limit against a large list that is within it.
qt_add_executable(bench_answer_limits ${CMAKE_CURRENT_SOURCE_DIR}/answer_limits/bench_answer_limits.cpp)
vtl_moc_own_sources(bench_answer_limits)
target_link_libraries(bench_answer_limits PRIVATE vantrel_core vtl_test_support)
add_test(NAME bench_answer_limits COMMAND bench_answer_limits)
set_tests_properties(bench_answer_limits PROPERTIES LABELS bench TIMEOUT 900 ENVIRONMENT
  "VANTREL_SANDBOX=${PROJECT_SOURCE_DIR}/sandbox/server.py;VANTREL_PYTHON=/usr/bin/python3;QT_LOGGING_RULES=vantrel.dev.debug=false;TZ=:/etc/localtime")
