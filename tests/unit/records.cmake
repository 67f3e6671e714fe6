# The record readers and writers, checked against small answers shaped like the service's.
foreach(t vehicle_records planning_records organisation_records)
  vtl_add_test(tst_${t} LABEL unit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unit/records/tst_${t}.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/unit/records/record_test_util.h)
  target_compile_definitions(tst_${t} PRIVATE VTL_RECORD_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/records")
endforeach()
