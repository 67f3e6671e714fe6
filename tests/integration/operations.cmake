vtl_add_test(tst_operations LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/operations/tst_operations.cpp)
