# The organisation hierarchy screen: the tree with drag and drop, the details panel and the dialog
# that creates a unit.
list(APPEND VTL_QML_FILES
  ui/screens/hierarchy/HierarchyScreen.qml
  ui/screens/hierarchy/HierarchyTree.qml
  ui/screens/hierarchy/HierarchyRow.qml
  ui/screens/hierarchy/NodeWidget.qml
  ui/screens/hierarchy/NodeItemDetails.qml
  ui/screens/hierarchy/OrgUnitDialog.qml
)
