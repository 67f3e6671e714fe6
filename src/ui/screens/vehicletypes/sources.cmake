# "/vehicletypes": the vehicle types grid and the vehicle-type dialog.
list(APPEND VTL_QML_FILES
  ui/screens/vehicletypes/VehicleTypesScreen.qml
  ui/screens/vehicletypes/VehicleTypeDialog.qml
)
