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
