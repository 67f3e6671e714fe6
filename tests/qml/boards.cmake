# Views of the status board and the dashboard.
vtl_add_qml_test(tst_boards_qml LABEL qml PARTS 2 DIR ${CMAKE_CURRENT_SOURCE_DIR}/qml/boards)
