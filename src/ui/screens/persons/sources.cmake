# The persons screen with its table, actions row and person dialog.
list(APPEND VTL_QML_FILES
  ui/screens/persons/PersonsScreen.qml
  ui/screens/persons/PersonsTableActions.qml
  ui/screens/persons/PersonsDataTable.qml
  ui/screens/persons/PersonDialog.qml
)
