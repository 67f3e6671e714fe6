# Pictures of the dashboard and the vehicle status board (Xvfb).
vtl_add_pictures(board_pictures TEST picture_boards SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dashboard/board_pictures.cpp INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
