# The hierarchy screen against the sandbox, with real mouse and key events.
vtl_add_qml_test(tst_hierarchy_qml LABEL qml PARTS 3 DIR ${CMAKE_CURRENT_SOURCE_DIR}/qml/hierarchy
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qml/hierarchy/hierarchy_sandbox.cpp)
