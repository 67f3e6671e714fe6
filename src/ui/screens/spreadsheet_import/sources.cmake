# The two-step spreadsheet import dialog that the persons and vehicles screens open.
list(APPEND VTL_QML_FILES
  ui/screens/spreadsheet_import/BulkImportDialog.qml
  ui/screens/spreadsheet_import/FileChooserDialog.qml
  ui/screens/spreadsheet_import/ImportTextButton.qml
)
