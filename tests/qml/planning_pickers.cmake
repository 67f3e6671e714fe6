# The date and hour buttons of the planning dialogs and the pickers they open.
vtl_add_qml_test(tst_planning_pickers_qml LABEL qml DIR ${CMAKE_CURRENT_SOURCE_DIR}/qml/planning_pickers)
