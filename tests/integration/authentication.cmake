vtl_add_test(tst_authentication_cubit LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/authentication/tst_authentication_cubit.cpp)
