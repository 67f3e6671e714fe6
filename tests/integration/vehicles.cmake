vtl_add_test(tst_vehicles_cubit LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/vehicles/tst_vehicles_cubit.cpp)
