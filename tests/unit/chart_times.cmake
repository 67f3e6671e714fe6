# The planning chart's reading of times in the user's zone, across changes of the clocks.
vtl_add_test(tst_chart_times LABEL unit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unit/chart_times/tst_chart_times.cpp)
