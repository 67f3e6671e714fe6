# The spreadsheet import's reader and templates, with workbooks from libxlsxwriter, openpyxl and
# hand-built LibreOffice shapes, and the files it must refuse.
vtl_add_test(tst_excel_service LABEL unit PARTS 5 SOURCES ${CMAKE_CURRENT_LIST_DIR}/excel/tst_excel_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/excel/workbook_fixtures.h)
target_include_directories(tst_excel_service PRIVATE ${CMAKE_CURRENT_LIST_DIR}/excel)
