# The vehicle status board, its columns and cards.
list(APPEND VTL_QML_FILES
  ui/screens/vehiclestatus/VehicleStatusScreen.qml
  ui/widgets/CustomKanban.qml
  ui/widgets/Draggable_custom_card.qml
)
list(APPEND VTL_QML_RESOURCES
  ui/screens/vehiclestatus/icons/smile.svg
  ui/screens/vehiclestatus/icons/report.svg
  ui/screens/vehiclestatus/icons/danger.svg
  ui/screens/vehiclestatus/icons/car.svg
  ui/screens/vehiclestatus/icons/person.svg
  ui/screens/vehiclestatus/icons/filter.svg
)
