# Pictures of the dashboard and the vehicle status board (Xvfb).
qt_add_executable(board_pictures ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dashboard/board_pictures.cpp)
vtl_moc_own_sources(board_pictures)
target_include_directories(board_pictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
target_link_libraries(board_pictures PRIVATE vantrel_app_deps vtl_test_support)
set_target_properties(board_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME picture_boards COMMAND board_pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_boards PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
