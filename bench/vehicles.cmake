# The vehicle list with the large fleet in the real window (needs a display: run in scripts/session).
qt_add_executable(bench_vehicles_list ${CMAKE_CURRENT_SOURCE_DIR}/vehicles/bench_vehicles_list.cpp)
vtl_moc_own_sources(bench_vehicles_list)
target_link_libraries(bench_vehicles_list PRIVATE vantrel_app_deps vtl_test_support Qt6::Test)
target_include_directories(bench_vehicles_list PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/tests/e2e/vehicles ${PROJECT_SOURCE_DIR}/tests/e2e/app_frame)
add_test(NAME bench_vehicles_list COMMAND bench_vehicles_list)
set_tests_properties(bench_vehicles_list PROPERTIES LABELS bench TIMEOUT 900 ENVIRONMENT
  "VANTREL_SANDBOX=${PROJECT_SOURCE_DIR}/sandbox/server.py;VANTREL_PYTHON=/usr/bin/python3;QT_LOGGING_RULES=vantrel.dev.debug=false;TZ=:/etc/localtime")
