vtl_add_test(tst_planning_holders LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/planning/tst_planning_holders.cpp)
