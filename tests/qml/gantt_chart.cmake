# The planning chart's view tests (offscreen; geometry is read from the body, not from pixels).
vtl_add_qml_test(tst_gantt_chart LABEL qml DIR ${CMAKE_CURRENT_SOURCE_DIR}/qml/gantt_chart)
