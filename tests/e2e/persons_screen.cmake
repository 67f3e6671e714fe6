# The persons screen in the real window against the sandbox, and its pictures (Xvfb).
vtl_add_test(tst_persons_screen LABEL e2e PARTS 2 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/persons_screen/tst_persons_screen.cpp)
target_include_directories(tst_persons_screen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)

qt_add_executable(persons_pictures ${CMAKE_CURRENT_SOURCE_DIR}/e2e/persons_screen/persons_pictures.cpp)
vtl_moc_own_sources(persons_pictures)
target_link_libraries(persons_pictures PRIVATE vantrel_app_deps vtl_test_support)
target_include_directories(persons_pictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)
set_target_properties(persons_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME picture_persons
  COMMAND persons_pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_persons PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
