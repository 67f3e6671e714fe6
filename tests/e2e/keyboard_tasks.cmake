# Every task by the keyboard alone in the real window against the sandbox, the focus on screen.
vtl_add_test(tst_keyboard_tasks LABEL e2e PARTS 2
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_tasks/tst_keyboard_tasks.cpp)
target_include_directories(tst_keyboard_tasks PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)
