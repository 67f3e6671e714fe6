vtl_add_test(tst_off_thread LABEL unit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unit/off_thread/tst_off_thread.cpp)
