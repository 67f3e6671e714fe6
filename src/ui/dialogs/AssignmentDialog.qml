import QtQuick
import QtQuick.Layouts
import Vantrel

// Books a vehicle for a team ("NEW"), or changes or deletes a booking ("UPDATE"). It loads the
// teams itself; until they are there the team row shows a spinner and Confirm waits. With no
// team, or when the booking's team is no longer listed, Confirm stays disabled until one is
// chosen. An end that is not after the start is refused before anything is sent. The change goes to the
// planning holder and the dialog waits for it (PlanningDialogCard).
PlanningDialogCard {
    id: dialog
    objectName: "assignmentDialog"

    // "NEW" or "UPDATE".
    property string operation: "NEW"
    property var vehicle: null
    // The booking being changed (UPDATE), as the holder loaded it.
    property var entry: null
    property date fromTime: new Date()
    property date toTime: new Date()
    // The team id to start on (UPDATE).
    property var preSelectedDropDownOption: undefined
    property string dropDownLabel: MyLocalization.teamText

    property var selectedOption: null
    property date startDate: fromTime
    property date endDate: toTime
    readonly property bool isUpdatingAssignment: operation === "UPDATE"
    readonly property var dropDownOptions: teamOptions()
    readonly property bool teamsLoaded: teams.status === CubitBase.Loaded

    // Read afresh: a handler of the teams' state may run before the bindings on it.
    function teamOptions() { return Array.from(teams.teams, t => ({ label: t.name, value: t.id })) }

    function startOption() {
        const options = teamOptions()
        if (preSelectedDropDownOption !== undefined && preSelectedDropDownOption !== null)
            return options.find(o => o.value === preSelectedDropDownOption) || null
        return options.length > 0 ? options[0] : null
    }

    title: isUpdatingAssignment ? MyLocalization.editAssignment : MyLocalization.newAssignment
    headerText: vehicle ? (vehicle.displayName || vehicle.licencePlate || vehicle.id) : ""
    editing: isUpdatingAssignment
    confirmCaption: isUpdatingAssignment ? "Update" : "Create"
    deleteTitle: "Delete Assignment"
    deleteMessage: "If you click on confirm the assignment will be deleted from the system."
    canConfirm: teamsLoaded && selectedOption !== null
    hint: teams.status === CubitBase.Error ? "The teams could not be loaded."
        : teamsLoaded && dropDownOptions.length === 0 ? "There is no team to book yet."
        : teamsLoaded && selectedOption === null ? "Choose a team." : ""

    onConfirmRequested: {
        // A booking takes time: an end at or before the start is refused.
        if (endDate <= startDate) {
            errorText = MyLocalization.endAfterStartError
            return
        }
        const option = selectedOption
        waitFor(isUpdatingAssignment
                ? cubit.startUpdateVehicleCalendarEntry(entry, vehicle.id, option.value, startDate, endDate)
                : cubit.startCreateVehicleCalendarEntry(vehicle, option.value, option.label, startDate, endDate))
    }
    onDeleteConfirmed: waitFor(cubit.startDeleteVehicleCalendarEntry(entry.id))

    TeamsCubit {
        id: teams
        objectName: "assignmentDialogTeams"
        Component.onCompleted: startLoad()
        onStateChanged: if (status === CubitBase.Loaded) dialog.selectedOption = dialog.startOption()
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialog.dropDownLabel
            color: MyColors.cardTextColor
            font.pixelSize: 14
            font.bold: true
        }
        MySimpleCircularProgressIndicator {
            visible: teams.status === CubitBase.Loading || teams.status === CubitBase.Initial
        }
        Loader {
            active: dialog.teamsLoaded
            sourceComponent: DropDownMenu {
                objectName: "teamDropDown"
                implicitWidth: 200
                focus: true
                enabled: dialog.dropDownOptions.length > 0
                options: dialog.dropDownOptions
                value: dialog.selectedOption ? dialog.selectedOption.value : dialog.preSelectedDropDownOption
                onChanged: (option) => { dialog.selectedOption = option; dialog.errorText = "" }
                Component.onCompleted: forceActiveFocus()
            }
        }
    }

    DateHourRow {
        objectName: "from"
        caption: "From:"
        value: dialog.startDate
        onEdited: (value) => { dialog.startDate = value; dialog.errorText = "" }
    }

    DateHourRow {
        objectName: "to"
        caption: "To:"
        value: dialog.endDate
        onEdited: (value) => { dialog.endDate = value; dialog.errorText = "" }
    }
}
