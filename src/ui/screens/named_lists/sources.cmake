# What the pools and vehicle-types screens and the three named-list dialogs share.
list(APPEND VTL_QML_FILES
  ui/screens/named_lists/SelectionGrid.qml
  ui/screens/named_lists/NameDialogCard.qml
  ui/screens/named_lists/ScreenChange.qml
)
list(APPEND VTL_QML_RESOURCES ui/screens/named_lists/icons/delete.svg)
