# The vehicle list screen, its filter side sheet and the vehicle dialog.
list(APPEND VTL_CORE_SOURCES
  ui/screens/vehicles/vehicles_table_model.h ui/screens/vehicles/vehicles_table_model.cpp
)
list(APPEND VTL_QML_FILES
  ui/screens/vehicles/VehiclesListScreen.qml
  ui/screens/vehicles/VehiclesListTableActions.qml
  ui/screens/vehicles/VehiclesListDataTable.qml
  ui/screens/vehicles/VehiclesListFilterButton.qml
  ui/screens/vehicles/VehicleDialog.qml
  ui/screens/vehicles/VehicleLookupField.qml
)
