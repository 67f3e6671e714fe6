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
  vtl_add_test_entry(tst_planning_dialogs_zone_${zone_tag} tst_planning_dialogs LABEL e2e
    ARGUMENTS zonedTimesGoBackAsRead ENVIRONMENT TZ=${zone})
endforeach()
# Tooltips under a pointer that hovers: the X server of the test session.
vtl_add_test_entry(tst_planning_dialogs_tooltips tst_planning_dialogs LABEL e2e
  ARGUMENTS toolTipsLeaveWithTheirButtons ENVIRONMENT ${VTL_XCB_ENV})
