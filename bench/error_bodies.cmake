# Error bodies and JSON objects of growing size: the cost per member must stay flat.
qt_add_executable(bench_error_bodies ${CMAKE_CURRENT_SOURCE_DIR}/error_bodies/bench_error_bodies.cpp)
vtl_moc_own_sources(bench_error_bodies)
target_link_libraries(bench_error_bodies PRIVATE vantrel_core)
add_test(NAME bench_error_bodies COMMAND bench_error_bodies)
set_tests_properties(bench_error_bodies PROPERTIES LABELS bench)
