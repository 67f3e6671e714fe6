import QtQuick
import Vantrel

// Opens the planning dialogs for the planning screen: it answers the screen's show... and edit...
// signals. Bookings, cases and reports are changed through the screen's planning holder; after
// the vehicle dialog saved or deleted (not after Cancel), the chart is reloaded.
QtObject {
    id: opener

    property Item screen: null
    property GanttChartCarCubit cubit: null
    property bool _alive: true

    function open(component, properties) {
        return Util.showMyDialog(component, screen, true, Object.assign({ cubit: cubit }, properties))
    }

    function vehicleOf(id) {
        const vehicle = cubit ? cubit.vehicleById(id) : undefined
        return vehicle === undefined || vehicle === null ? null : vehicle
    }

    function editAssignment(assignment) {
        // The bar gives only the id: the entry as the service holds it now.
        cubit.startLoadVehicleCalendarItem(assignment.id).then(entry => {
            if (!opener._alive || !entry || !opener.cubit)
                return
            const vehicle = opener.vehicleOf(entry.vehicleId)
            if (!vehicle)
                return
            opener.open(assignmentDialog, { operation: "UPDATE", vehicle: vehicle, entry: entry,
                                            fromTime: entry.fromTime, toTime: entry.toTime,
                                            preSelectedDropDownOption: entry.assignedToId })
        })
    }

    // The case as the service holds it now (the chart's copy may be a search result's): the
    // dialog is built once it has arrived.
    function editCase(caseRecord) {
        open(caseDialogLoader, { caseId: caseRecord.id, vehicle: vehicleOf(caseRecord.vehicleId) })
    }

    function editMileageReport(report) {
        const vehicle = vehicleOf(report.vehicleId)
        if (vehicle)
            open(mileageReportDialog, { operation: "UPDATE", vehicle: vehicle, initialReport: report })
    }

    function showVehicleDialog(vehicle) {
        const host = Util.hostOf(screen)
        const dialog = vehicleDialog.createObject(host, { action: "update", vehicleId: vehicle.id })
        if (!dialog)
            return
        let changed = false
        dialog.changed.connect(() => { changed = true })
        // The dialog's own holder is not the chart's: a refused delete is told here.
        dialog.deleteRefused.connect(text => { if (opener._alive) screen.showMessage(text) })
        Util.showMyDialog(dialog, screen).then(() => {
            if (changed && opener._alive && opener.cubit)
                opener.cubit.startReload()
        })
    }

    Component.onDestruction: _alive = false

    property Connections _screenSignals: Connections {
        target: opener.screen
        function onShowAssignmentDialog(vehicle, fromTime, toTime) {
            opener.open(assignmentDialog, { operation: "NEW", vehicle: vehicle, fromTime: fromTime, toTime: toTime })
        }
        function onShowCaseDialog(vehicle) { opener.open(caseDialog, { operation: "NEW", vehicle: vehicle }) }
        function onShowMileageReportDialog(vehicle) {
            opener.open(mileageReportDialog, { operation: "NEW", vehicle: vehicle })
        }
        function onShowVehicleDialog(vehicle) { opener.showVehicleDialog(vehicle) }
        function onEditAssignment(assignment) { opener.editAssignment(assignment) }
        function onEditCase(caseRecord) { opener.editCase(caseRecord) }
        function onEditMileageReport(report) { opener.editMileageReport(report) }
    }

    property Component assignmentDialog: Component { AssignmentDialog {} }
    property Component caseDialog: Component { CaseDialog {} }
    property Component caseDialogLoader: Component { CaseDialogLoader {} }
    property Component mileageReportDialog: Component { MileageReportDialog {} }
    property Component vehicleDialog: Component { VehicleDialog {} }
}
