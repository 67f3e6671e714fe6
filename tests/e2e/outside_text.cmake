# Names and error texts holding markup, in the real window against the sandbox: drawn as text,
# nothing fetched.
vtl_add_test(tst_outside_text LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/outside_text/tst_outside_text.cpp)
target_include_directories(tst_outside_text PRIVATE ${CMAKE_CURRENT_LIST_DIR})
