# The days of the activity calendar's formats.
vtl_add_test(tst_calendar_days LABEL unit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unit/calendar/tst_calendar_days.cpp)
