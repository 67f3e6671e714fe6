vtl_add_test(tst_lookup_holders LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup_holders/tst_lookup_holders.cpp)
