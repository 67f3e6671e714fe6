# The planning dialogs in the real window against the sandbox, and their pictures (Xvfb).
vtl_add_test(tst_planning_dialogs LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/planning_dialogs/tst_planning_dialogs.cpp)
target_include_directories(tst_planning_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)
add_test(NAME picture_planning_dialogs
  COMMAND tst_planning_dialogs --pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_planning_dialogs PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
