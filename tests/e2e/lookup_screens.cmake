# The pools, vehicle-types and case-types screens in the real window against the sandbox.
vtl_add_test(tst_lookup_screens LABEL e2e PARTS 8
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup_screens/tst_lookup_screens.cpp)

# Their pictures at 1400x900 and 900x700, with an open dialog and the filter sheet (Xvfb).
vtl_add_pictures(lookup_pictures TEST picture_lookup_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup_screens/lookup_pictures.cpp)
