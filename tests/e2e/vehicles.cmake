# The vehicle list screen in the real window against the sandbox, and its pictures (Xvfb).
vtl_add_test(tst_vehicles_screen LABEL e2e PARTS 3
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vehicles/tst_vehicles_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/vehicles/vehicles_driver.h)
target_include_directories(tst_vehicles_screen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)

qt_add_executable(vehicles_pictures ${CMAKE_CURRENT_LIST_DIR}/vehicles/vehicles_pictures.cpp)
vtl_moc_own_sources(vehicles_pictures)
target_link_libraries(vehicles_pictures PRIVATE vantrel_app_deps vtl_test_support)
target_include_directories(vehicles_pictures PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)
set_target_properties(vehicles_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME picture_vehicles
  COMMAND vehicles_pictures ${CMAKE_BINARY_DIR}/test-output/pictures)
set_tests_properties(picture_vehicles PROPERTIES LABELS pictures
  ENVIRONMENT "${VTL_TEST_ENV};QT_QPA_PLATFORM=xcb")
