# "/vehicles": the planning chart of vehicles over days.
list(APPEND VTL_QML_FILES
  ui/screens/planning/VehiclesGanttScreen.qml
  ui/screens/planning/VehicleRowHeading.qml
)
