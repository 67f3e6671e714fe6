# The planning chart with the large fleet in the real window (needs a display: run in
# scripts/session), under Xvfb and on the offscreen platform.
qt_add_executable(bench_planning_chart ${CMAKE_CURRENT_SOURCE_DIR}/planning/bench_planning_chart.cpp)
vtl_moc_own_sources(bench_planning_chart)
target_link_libraries(bench_planning_chart PRIVATE vantrel_app_deps vtl_test_support Qt6::Test)
target_include_directories(bench_planning_chart PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/tests/e2e/lookup_screens)
foreach(platform xcb offscreen)
  set(name bench_planning_chart)
  if(platform STREQUAL "offscreen")
    set(name bench_planning_chart_offscreen)
  endif()
  add_test(NAME ${name} COMMAND bench_planning_chart)
  set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 900 ENVIRONMENT
    "VANTREL_SANDBOX=${PROJECT_SOURCE_DIR}/sandbox/server.py;VANTREL_PYTHON=/usr/bin/python3;QT_LOGGING_RULES=vantrel.dev.debug=false;TZ=:/etc/localtime;QT_QPA_PLATFORM=${platform}")
endforeach()
