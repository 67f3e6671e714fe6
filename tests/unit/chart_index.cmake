# The planning chart's index: the same rows, places and lanes however a load's lists are split.
vtl_add_test(tst_chart_index LABEL unit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unit/chart_index/tst_chart_index.cpp)
