# The whole window against the sandbox: sign-in, the frame, routes, search, sign-out, restart.
qt_add_executable(app_frame_restart ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame/app_frame_restart.cpp)
vtl_moc_own_sources(app_frame_restart)
target_link_libraries(app_frame_restart PRIVATE vantrel_app_deps vtl_test_support)
set_target_properties(app_frame_restart PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

vtl_add_test(tst_app_frame LABEL e2e
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame/tst_app_frame.cpp
  ENVIRONMENT "VTL_FRAME_RESTART=${CMAKE_BINARY_DIR}/bin/app_frame_restart")
add_dependencies(tst_app_frame app_frame_restart)

# Pictures of the sign-in card, the sign-up face and the frame with the drawer open (Xvfb).
vtl_add_pictures(app_frame_pictures TEST picture_app_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame/app_frame_pictures.cpp)

# The frame from the keyboard alone: the drawer over the page and pinned, the focus on screen.
# Its last functions run in order after a sign-out: they stay together in one part.
vtl_add_test(tst_frame_keyboard LABEL e2e PARTS 4 IN_ORDER_FROM authenticationFormsKeepTheFocusInView
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame/tst_frame_keyboard.cpp)
target_include_directories(tst_frame_keyboard PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)
