vtl_add_test(tst_answer_limits LABEL integration PARTS 3
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/answer_limits/tst_answer_limits.cpp)
