vtl_add_test(tst_operations LABEL integration PARTS 2 SOURCES ${CMAKE_CURRENT_LIST_DIR}/operations/tst_operations.cpp)
