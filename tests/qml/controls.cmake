# Views of the shared controls and dialogs, the screenshot tool and the gallery picture.
vtl_add_qml_test(tst_controls_qml LABEL qml DIR ${CMAKE_CURRENT_SOURCE_DIR}/qml/controls
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qml/controls/log_probe.cpp)

# The screenshot tool and the gallery pictures (not in the sanitizer tree, which runs no pictures).
if(VANTREL_BUILD_PICTURES)
  qt_add_executable(vtl_shoot ${CMAKE_CURRENT_SOURCE_DIR}/tools/vtl_shoot.cpp)
  vtl_moc_own_sources(vtl_shoot)
  target_link_libraries(vtl_shoot PRIVATE vantrel_app_deps)
  set_target_properties(vtl_shoot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

  # Needs a display (scripts/test runs the pictures under Xvfb).
  set(VTL_PICTURES_DIR ${CMAKE_BINARY_DIR}/test-output/pictures)
  add_test(NAME picture_gallery
    COMMAND vtl_shoot ${CMAKE_CURRENT_SOURCE_DIR}/gallery/Gallery.qml ${VTL_PICTURES_DIR}/gallery.png
            --size 1400x900 --wait-ms 1500)
  add_test(NAME picture_gallery_dialogs
    COMMAND vtl_shoot ${CMAKE_CURRENT_SOURCE_DIR}/gallery/Gallery.qml ${VTL_PICTURES_DIR}/gallery-dialogs.png
            --size 1400x900 --wait-ms 2000 --set openDialogs=true)
  set_tests_properties(picture_gallery picture_gallery_dialogs PROPERTIES LABELS pictures
    ENVIRONMENT "VANTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endif()
