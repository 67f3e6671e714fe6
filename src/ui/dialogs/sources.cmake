# The planning dialogs (bookings, cases, mileage reports), their date and hour buttons and the
# pickers those open.
list(APPEND VTL_QML_FILES
  ui/widgets/PickerButton.qml
  ui/widgets/DatePicker.qml
  ui/widgets/HourPicker.qml
  ui/widgets/DatePickerButton.qml
  ui/widgets/HourPickerButton.qml
)
list(APPEND VTL_QML_FILES
  ui/dialogs/PlanningDialogCard.qml
  ui/dialogs/PlanningDeleteAlert.qml
  ui/dialogs/DateHourRow.qml
  ui/dialogs/AssignmentDialog.qml
  ui/dialogs/CaseDialog.qml
  ui/dialogs/CaseDialogLoader.qml
  ui/dialogs/MileageReportDialog.qml
  ui/dialogs/PlanningDialogOpener.qml
  ui/dialogs/MileageValue.js
)
list(APPEND VTL_QML_RESOURCES ui/dialogs/icons/delete.svg)
