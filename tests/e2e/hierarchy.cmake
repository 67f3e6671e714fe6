# Pictures of the hierarchy screen in the real window (Xvfb), with the time the large seed takes
# to show and to search.
qt_add_executable(hierarchy_pictures ${CMAKE_CURRENT_SOURCE_DIR}/e2e/hierarchy/hierarchy_pictures.cpp)
vtl_moc_own_sources(hierarchy_pictures)
target_include_directories(hierarchy_pictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)
target_link_libraries(hierarchy_pictures PRIVATE vantrel_app_deps vtl_test_support)
set_target_properties(hierarchy_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME picture_hierarchy
  COMMAND hierarchy_pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_hierarchy PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
