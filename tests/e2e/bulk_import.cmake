# The spreadsheet import of persons and vehicles in the real window against the sandbox, and
# pictures of the dialog's two steps and its result (Xvfb).
vtl_add_test(tst_bulk_import LABEL e2e PARTS 2
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bulk_import/tst_bulk_import.cpp ${CMAKE_CURRENT_LIST_DIR}/bulk_import/bulk_import_driver.h)
target_include_directories(tst_bulk_import PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)

qt_add_executable(bulk_import_pictures ${CMAKE_CURRENT_LIST_DIR}/bulk_import/bulk_import_pictures.cpp)
vtl_moc_own_sources(bulk_import_pictures)
target_link_libraries(bulk_import_pictures PRIVATE vantrel_app_deps vtl_test_support)
target_include_directories(bulk_import_pictures PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)
set_target_properties(bulk_import_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME picture_bulk_import
  COMMAND bulk_import_pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_bulk_import PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
