# Decoding large answers into records, against simdjson's bare parse of the same bytes.
qt_add_executable(bench_records ${CMAKE_CURRENT_SOURCE_DIR}/records/bench_records.cpp)
vtl_moc_own_sources(bench_records)
target_link_libraries(bench_records PRIVATE vantrel_core)
add_test(NAME bench_records COMMAND bench_records)
set_tests_properties(bench_records PROPERTIES LABELS bench ENVIRONMENT "TZ=:/etc/localtime")
