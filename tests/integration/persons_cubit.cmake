# The persons, teams and unit-dropdown state holders against the sandbox.
vtl_add_test(tst_persons_cubit LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/persons_cubit/tst_persons_cubit.cpp)
