# The spreadsheet import of persons and vehicles in the real window against the sandbox, and
# pictures of the dialog's two steps and its result (Xvfb).
vtl_add_test(tst_bulk_import LABEL e2e PARTS 2
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bulk_import/tst_bulk_import.cpp ${CMAKE_CURRENT_LIST_DIR}/bulk_import/bulk_import_driver.h)
target_include_directories(tst_bulk_import PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)

vtl_add_pictures(bulk_import_pictures TEST picture_bulk_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/bulk_import/bulk_import_pictures.cpp INCLUDES ${CMAKE_CURRENT_LIST_DIR}/app_frame)
