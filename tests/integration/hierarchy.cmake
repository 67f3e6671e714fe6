vtl_add_test(tst_hierarchy_cubit LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/hierarchy/tst_hierarchy_cubit.cpp)
