# The event loop while an uploaded workbook is read (big sheet, zip bomb): its longest stall.
qt_add_executable(bench_upload ${CMAKE_CURRENT_SOURCE_DIR}/upload/bench_upload.cpp)
vtl_moc_own_sources(bench_upload)
target_link_libraries(bench_upload PRIVATE vantrel_core)
target_include_directories(bench_upload PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit/excel)
add_test(NAME bench_upload COMMAND bench_upload)
set_tests_properties(bench_upload PROPERTIES LABELS bench TIMEOUT 900 ENVIRONMENT
  "QT_LOGGING_RULES=vantrel.dev.debug=false;TZ=:/etc/localtime")
