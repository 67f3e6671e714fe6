# The settings file: what the client reads from it, and what it leaves out.
vtl_add_test(tst_settings_file LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_file/tst_settings_file.cpp)
