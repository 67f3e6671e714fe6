# The sign-in and sign-up screens and the screens still to come.
list(APPEND VTL_QML_FILES
  ui/screens/AuthenticationScreen.qml
  ui/screens/LoginScreen.qml
  ui/screens/SignUpScreen.qml
  ui/screens/AuthLink.qml
  ui/screens/CardTurnButton.qml
  ui/screens/SnackBar.qml
  ui/screens/PageTitleScreen.qml
)

# Each screen area lists its own files in ui/screens/<area>/sources.cmake.
file(GLOB VTL_SCREEN_AREA_LISTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/screens/*/sources.cmake)
foreach(list_file ${VTL_SCREEN_AREA_LISTS})
  include(${list_file})
endforeach()
