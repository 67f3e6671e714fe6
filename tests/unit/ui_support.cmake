vtl_add_test(tst_ui_support LABEL unit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unit/ui_support/tst_ui_support.cpp)
