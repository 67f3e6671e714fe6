# "/pools": the pools grid, its filter side sheet and the pool dialog.
list(APPEND VTL_QML_FILES
  ui/screens/pools/PoolsScreen.qml
  ui/screens/pools/PoolsFilterSheet.qml
  ui/screens/pools/PoolDialog.qml
)
