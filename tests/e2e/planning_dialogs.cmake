# The planning dialogs in the real window against the sandbox, and their pictures (Xvfb).
vtl_add_test(tst_planning_dialogs LABEL e2e PARTS 2 SOURCES ${CMAKE_CURRENT_LIST_DIR}/planning_dialogs/tst_planning_dialogs.cpp)
target_include_directories(tst_planning_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)
# One entry per size, run side by side.
foreach(size 1400x900 900x700)
  add_test(NAME picture_planning_dialogs_${size}
    COMMAND tst_planning_dialogs --pictures ${CMAKE_BINARY_DIR}/test-output/pictures ${size})
  set_tests_properties(picture_planning_dialogs_${size} PROPERTIES LABELS pictures
    ENVIRONMENT "${VTL_TEST_ENV};${VTL_XCB_ENV}")
endforeach()
# Times served with "Z" go back as read whatever the local zone: the same cases under UTC and
# under a zone with an offset and summer time.
foreach(zone UTC Europe/Stockholm)
  string(REPLACE "/" "_" zone_tag ${zone})
  add_test(NAME tst_planning_dialogs_zone_${zone_tag} COMMAND tst_planning_dialogs zonedTimesGoBackAsRead
    -o -,txt -o ${VTL_LOG_DIR}/tst_planning_dialogs_zone_${zone_tag}.txt,txt)
  set_tests_properties(tst_planning_dialogs_zone_${zone_tag} PROPERTIES LABELS e2e
    ENVIRONMENT "${VTL_TEST_ENV};TZ=${zone}" FIXTURES_REQUIRED test_logs)
endforeach()
# Tooltips under a pointer that hovers: the X server of the test session.
add_test(NAME tst_planning_dialogs_tooltips COMMAND tst_planning_dialogs toolTipsLeaveWithTheirButtons
  -o -,txt -o ${VTL_LOG_DIR}/tst_planning_dialogs_tooltips.txt,txt)
set_tests_properties(tst_planning_dialogs_tooltips PROPERTIES LABELS e2e
  ENVIRONMENT "${VTL_TEST_ENV};${VTL_XCB_ENV}" FIXTURES_REQUIRED test_logs)
