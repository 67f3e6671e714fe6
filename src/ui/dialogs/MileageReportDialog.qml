import QtQuick
import QtQuick.Layouts
import Vantrel
import "MileageValue.js" as MileageValue

// Records a vehicle's odometer reading ("NEW"), or edits or deletes one ("UPDATE"): its time,
// comment, reading and unit. The texts are checked on Confirm; a reading may be any finite real
// number. The dialog waits for the change (PlanningDialogCard).
PlanningDialogCard {
    id: dialog
    objectName: "mileageReportDialog"

    // "NEW" or "UPDATE".
    property string operation: "NEW"
    property var vehicle: null
    // The report being edited (UPDATE).
    property var initialReport: null

    property date date: new Date()
    readonly property bool isUpdatingCase: operation === "UPDATE"

    function values() {
        return { comment: commentField.text, vehicleId: vehicle.id, date: date,
                 mileage: Number(mileageField.text.trim()), measuringUnit: measuringUnitField.text }
    }

    title: isUpdatingCase ? MyLocalization.editMileageReport : MyLocalization.newMileageReport
    headerText: vehicle ? (vehicle.displayName || vehicle.licencePlate || vehicle.id) : ""
    editing: isUpdatingCase
    confirmCaption: isUpdatingCase ? MyLocalization.update : MyLocalization.create
    deleteTitle: MyLocalization.deleteMileageReport
    deleteMessage: MyLocalization.deleteMileageReportConfirmation

    onConfirmRequested: {
        if (!validateFields())
            return
        waitFor(isUpdatingCase ? cubit.startUpdateMileageReport(initialReport, values())
                               : cubit.startCreateMileageReport(values()))
    }
    onDeleteConfirmed: waitFor(cubit.startDeleteMileageReport(initialReport.id))

    Component.onCompleted: {
        if (isUpdatingCase && initialReport) {
            commentField.text = initialReport.comment
            mileageField.text = MileageValue.shortest(initialReport.value)
            date = initialReport.time
            measuringUnitField.text = initialReport.measuringUnit
        } else {
            date = new Date()
        }
        commentField.controller.forceActiveFocus()
    }

    DateHourRow {
        objectName: "date"
        caption: "Date:"
        value: dialog.date
        onEdited: (value) => { dialog.date = value; dialog.errorText = "" }
    }

    MyTextFormField {
        id: commentField
        objectName: "commentField"
        label: MyLocalization.comment
        validator: (text) => MyFieldValidations.validateRequiredField(text)
        onAccepted: dialog.confirm()
    }
    MyTextFormField {
        id: mileageField
        objectName: "mileageField"
        label: MyLocalization.mileage
        keyboardType: Qt.ImhFormattedNumbersOnly
        validator: (text) => MileageValue.checkReal(text, MyFieldValidations.validateIsNumber(text), MyLocalization.shouldBeNumberError)
        onAccepted: dialog.confirm()
    }
    MyTextFormField {
        id: measuringUnitField
        objectName: "measuringUnitField"
        label: MyLocalization.mileageUnit
        validator: (text) => MyFieldValidations.validateRequiredField(text)
        onAccepted: dialog.confirm()
    }
}
