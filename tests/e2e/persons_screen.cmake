# The persons screen in the real window against the sandbox, and its pictures (Xvfb).
vtl_add_test(tst_persons_screen LABEL e2e PARTS 2 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/persons_screen/tst_persons_screen.cpp)
target_include_directories(tst_persons_screen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)

vtl_add_pictures(persons_pictures TEST picture_persons SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/persons_screen/persons_pictures.cpp INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)
