# The dashboard: indicator cards, the analytics chart and the activity calendar.
set_source_files_properties(ui/screens/dashboard/KpiCards.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND VTL_QML_FILES
  ui/screens/dashboard/DashboardScreen.qml
  ui/screens/dashboard/KpiCards.qml
  ui/screens/dashboard/KPICard.qml
  ui/screens/dashboard/ListKpiCards.qml
  ui/screens/dashboard/GraphCard.qml
  ui/screens/dashboard/CalendarCard.qml
  ui/screens/dashboard/CalendarActivityCard.qml
)
foreach(picture kpiCardPositiveGraph kpiCardNegativeGraph)
  set_source_files_properties(../assets/images/${picture}.png PROPERTIES QT_RESOURCE_ALIAS assets/images/${picture}.png)
  list(APPEND VTL_ROOT_RESOURCES ../assets/images/${picture}.png)
endforeach()
