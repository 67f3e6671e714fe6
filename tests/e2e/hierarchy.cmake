# Pictures of the hierarchy screen in the real window (Xvfb), with the time the large seed takes
# to show and to search.
vtl_add_pictures(hierarchy_pictures TEST picture_hierarchy SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/hierarchy/hierarchy_pictures.cpp INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/app_frame)
