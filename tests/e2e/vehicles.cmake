# The vehicle list screen in the real window against the sandbox, and its pictures (Xvfb).
vtl_add_test(tst_vehicles_screen LABEL e2e PARTS 3
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vehicles/tst_vehicles_screen.cpp ${CMAKE_CURRENT_LIST_DIR}/vehicles/vehicles_driver.h)
target_include_directories(tst_vehicles_screen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/app_frame)

vtl_add_pictures(vehicles_pictures TEST picture_vehicles SOURCES ${CMAKE_CURRENT_LIST_DIR}/vehicles/vehicles_pictures.cpp INCLUDES ${CMAKE_CURRENT_LIST_DIR}/app_frame)
