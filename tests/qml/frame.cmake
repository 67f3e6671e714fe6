# Views of the page frame and the sign-in card in a real window, with a configured core (the
# sign-in holder, the drawer holder) against a sandbox.
vtl_add_qml_test(tst_frame_qml LABEL qml DIR ${CMAKE_CURRENT_SOURCE_DIR}/qml/frame
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qml/frame/frame_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/qml/controls/log_probe.cpp)
