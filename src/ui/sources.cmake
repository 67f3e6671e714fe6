# Shared controls and dialogs (QML), with their small C++ helpers, icons and the pictures.
list(APPEND VTL_CORE_SOURCES
  ui/widgets/vtl_data_table_sort.h ui/widgets/vtl_data_table_sort.cpp
  ui/widgets/calendar_days.h ui/widgets/calendar_days.cpp
  ui/widgets/accessible_labels.h ui/widgets/accessible_labels.cpp
)

set_source_files_properties(ui/widgets/Util.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND VTL_QML_FILES
  ui/widgets/Util.qml
  ui/widgets/VtlButtonBase.qml
  ui/widgets/FocusScroller.qml
  ui/widgets/ConfirmButton.qml
  ui/widgets/CancelButton.qml
  ui/widgets/DeleteButton.qml
  ui/widgets/MyTextFormField.qml
  ui/widgets/DropDownMenu.qml
  ui/widgets/MyDropDownFormField.qml
  ui/widgets/LoadingClock.qml
  ui/widgets/MyCircularProgressIndicator.qml
  ui/widgets/MySimpleCircularProgressIndicator.qml
  ui/widgets/VtlContainer.qml
  ui/widgets/VtlErrorWidget.qml
  ui/widgets/DialogCard.qml
  ui/widgets/VtlDialogWrapper.qml
  ui/widgets/VtlDataTable.qml
  ui/widgets/FilterGroupContainer.qml
  ui/dialogs/DialogRoute.qml
  ui/dialogs/ConfirmAlert.qml
  ui/dialogs/VantrelDialog.qml
  ui/dialogs/RightSideSheet.qml
)

list(APPEND VTL_QML_RESOURCES
  ui/widgets/icons/eye.svg
  ui/widgets/icons/eye_off.svg
  ui/widgets/icons/arrow_drop_down.svg
  ui/widgets/icons/arrow_drop_down_white.svg
  ui/widgets/icons/arrow_upward.svg
  ui/widgets/icons/filter_list.svg
)

foreach(picture vantrel_logo vantrel_icon settings_button notification_button search_button)
  set_source_files_properties(../assets/images/${picture}.svg
    PROPERTIES QT_RESOURCE_ALIAS assets/images/${picture}.svg)
  list(APPEND VTL_ROOT_RESOURCES ../assets/images/${picture}.svg)
endforeach()

# Further view areas list their own files in ui/<area>/sources.cmake.
file(GLOB VTL_UI_AREA_LISTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*/sources.cmake)
foreach(list_file ${VTL_UI_AREA_LISTS})
  include(${list_file})
endforeach()

# The planning chart: its C++ body and index, the QML chart around them.
list(APPEND VTL_CORE_SOURCES
  ui/widgets/gantt_chart_index.h ui/widgets/gantt_chart_index.cpp
  ui/widgets/gantt_chart_body.h ui/widgets/gantt_chart_body.cpp
  ui/widgets/gantt_chart_metrics.h
  ui/widgets/gantt_chart_input.h
  ui/widgets/gantt_chart_labels.h ui/widgets/gantt_chart_labels.cpp
  ui/widgets/gantt_chart_layers.h ui/widgets/gantt_chart_layers.cpp
)
list(APPEND VTL_QML_FILES ui/widgets/GanttChart.qml)
list(APPEND VTL_QML_RESOURCES
  ui/widgets/icons/chevron_left.svg
  ui/widgets/icons/chevron_right.svg
  ui/widgets/icons/event.svg
  ui/widgets/icons/add.svg
  ui/widgets/icons/add_road.svg
)
