vtl_add_test(tst_error_reporting LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/error_reporting/tst_error_reporting.cpp)
