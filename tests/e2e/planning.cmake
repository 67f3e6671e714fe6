# The planning screen in the real window against the sandbox, and its pictures (Xvfb).
vtl_add_test(tst_planning_screen LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/planning/tst_planning_screen.cpp)
target_include_directories(tst_planning_screen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)
add_test(NAME picture_planning
  COMMAND tst_planning_screen --pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_planning PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};${VTL_XCB_ENV}")
