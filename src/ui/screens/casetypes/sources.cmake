# "/casetypes": the case types table, the case-type dialog and its delete alert.
list(APPEND VTL_QML_FILES
  ui/screens/casetypes/CaseTypesScreen.qml
  ui/screens/casetypes/CaseTypeDialog.qml
  ui/screens/casetypes/CaseTypeDeleteAlert.qml
)
