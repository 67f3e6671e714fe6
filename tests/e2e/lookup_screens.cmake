# The pools, vehicle-types and case-types screens in the real window against the sandbox.
vtl_add_test(tst_lookup_screens LABEL e2e PARTS 8
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup_screens/tst_lookup_screens.cpp)

# Their pictures at 1400x900 and 900x700, with an open dialog and the filter sheet (Xvfb).
qt_add_executable(lookup_pictures ${CMAKE_CURRENT_LIST_DIR}/lookup_screens/lookup_pictures.cpp)
vtl_moc_own_sources(lookup_pictures)
target_link_libraries(lookup_pictures PRIVATE vantrel_app_deps vtl_test_support)
set_target_properties(lookup_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME picture_lookup_screens
  COMMAND lookup_pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_lookup_screens PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
