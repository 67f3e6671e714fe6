import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// Creates or edits one vehicle. Works on `vehiclesCubit` when the opener gives one (the list
// screen); without one it makes its own, which loads at once and lives as long as the dialog (the
// planning chart opens it so). Open it through Util.showMyDialog with { action, vehicleId,
// vehiclesCubit }. The texts and the four choices live here, so a failed change keeps them.
VtlDialogWrapper {
    id: dialog
    objectName: "vehicleDialog"

    // "create", "update" or "delete".
    property string action: "create"
    // The vehicle being edited (update), looked up in the holder's loaded list.
    property string vehicleId: ""
    property VehiclesCubit vehiclesCubit: null

    property string displayName: ""
    property string licencePlate: ""
    property string vin: ""
    property string model: ""
    property string type: ""
    property var poolDropdownValue: null
    property var vehicleTypeDropdownValue: null
    property var generalStatusDropdownValue: null
    property var availabilitiesDropdownValue: null
    // The failure of the last change, shown under the form.
    property string errorText: ""
    // A refused delete, with the service's reason; the dialog closes all the same.
    signal deleteRefused(string text)
    // A change of this dialog was carried out (the vehicle was created, saved or deleted).
    signal changed()
    readonly property bool busy: !vehiclesCubit || vehiclesCubit.status === CubitBase.Loading
                                 || (ownsCubit && vehiclesCubit.status === CubitBase.Initial)
    readonly property bool ownsCubit: _ownCubit !== null
    readonly property bool canConfirm: action !== "delete" && poolDropdownValue !== null
                                       && vehicleTypeDropdownValue !== null && generalStatusDropdownValue !== null
                                       && availabilitiesDropdownValue !== null && vehiclesCubit !== null
                                       && vehiclesCubit.status === CubitBase.Loaded
    readonly property real formWidth: width - 32
    property var _ownCubit: null
    property bool _started: false
    // The change waited for, kept here so that it lives until its answer, and what it is
    // ("change" or "delete"; empty while none runs).
    property ChangeRequest _request: null
    property string _pending: ""

    function _dialogTitle() {
        if (action === "update")
            return MyLocalization.vehicleUpdate
        if (action === "delete")
            return MyLocalization.vehicleDelete
        return MyLocalization.vehicleCreate
    }

    function _getPoolsFromVehiclesCubit() { return vehiclesCubit && vehiclesCubit.status === CubitBase.Loaded ? vehiclesCubit.pools : [] }
    function _getVehicleTypesFromVehiclesCubit() { return vehiclesCubit && vehiclesCubit.status === CubitBase.Loaded ? vehiclesCubit.vehicleTypes : [] }
    function _getGeneralStatusesFromVehiclesCubit() { return vehiclesCubit && vehiclesCubit.status === CubitBase.Loaded ? vehiclesCubit.generalStatuses : [] }
    function _getAvailabilitiesFromVehiclesCubit() { return vehiclesCubit && vehiclesCubit.status === CubitBase.Loaded ? vehiclesCubit.availabilities : [] }

    // Once, when the holder first shows a loaded list: the vehicle's values, or the first records.
    function _start() {
        if (_started || !vehiclesCubit || vehiclesCubit.status !== CubitBase.Loaded)
            return
        _started = true
        const first = (list) => list.length > 0 ? list[0] : null
        const vehicle = action === "update" && vehicleId !== "" ? vehiclesCubit.vehicleById(vehicleId) : null
        if (vehicle && vehicle.id !== undefined) {
            displayName = vehicle.displayName
            licencePlate = vehicle.licencePlate
            vin = vehicle.vin
            model = vehicle.model
            type = vehicle.type
            poolDropdownValue = vehicle.pool || null
            vehicleTypeDropdownValue = vehicle.vehicleType || null
            generalStatusDropdownValue = vehicle.generalStatus || null
            availabilitiesDropdownValue = vehicle.availability || null
        } else {
            poolDropdownValue = first(_getPoolsFromVehiclesCubit())
            vehicleTypeDropdownValue = first(_getVehicleTypesFromVehiclesCubit())
            generalStatusDropdownValue = first(_getGeneralStatusesFromVehiclesCubit())
            availabilitiesDropdownValue = first(_getAvailabilitiesFromVehiclesCubit())
        }
    }

    function _fields() {
        return { displayName: displayName, licencePlate: licencePlate, vin: vin, model: model, type: type,
                 pool: poolDropdownValue, vehicleType: vehicleTypeDropdownValue,
                 generalStatus: generalStatusDropdownValue, availability: availabilitiesDropdownValue }
    }

    function confirm() {
        if (!canConfirm || _pending !== "")
            return
        errorText = ""
        _pending = "change"
        _request = action === "update" ? vehiclesCubit.startUpdateVehicle(vehicleId, _fields())
                                       : vehiclesCubit.startCreateVehicle(_fields())
    }

    function cancel() {
        Util.dismissDialog(dialog)
    }

    // The vehicle named by the first text it has, the display name first.
    function deleteQuestion(vehicle) {
        const texts = vehicle ? [vehicle.displayName, vehicle.licencePlate, vehicle.vin, vehicle.model, vehicle.type] : []
        const name = texts.find(text => typeof text === "string" && text.trim() !== "")
        return name !== undefined ? "Delete " + name + "?" : "Delete this vehicle?"
    }

    function askDelete() {
        if (!vehiclesCubit || _pending !== "")
            return
        Util.showConfirmDialog2(dialog, deleteQuestion(vehiclesCubit.vehicleById(vehicleId)), () => {
            if (_pending !== "")
                return
            _pending = "delete"
            _request = vehiclesCubit.startDeleteVehicle(vehicleId)
        })
    }

    Connections {
        target: dialog.vehiclesCubit
        function onStateChanged() { dialog._start() }
    }

    Connections {
        target: dialog._request
        function onFinished(ok) {
            const text = dialog._request.errorText
            const pending = dialog._pending
            dialog._pending = ""
            dialog._request = null
            if (ok)
                dialog.changed()
            // A delete closes the dialog whatever its outcome; the screen shows a failure (a
            // screen whose list does not hold the dialog's holder hears of it by the signal).
            if (!ok && pending === "delete")
                dialog.deleteRefused(text)
            if (ok || pending === "delete")
                Util.dismissDialog(dialog)
            else
                dialog.errorText = text
        }
    }

    Component {
        id: ownCubitComponent
        VehiclesCubit { objectName: "vehicleDialogCubit" }
    }

    Component.onCompleted: {
        if (!vehiclesCubit) {
            _ownCubit = ownCubitComponent.createObject(dialog)
            vehiclesCubit = _ownCubit
        }
        _start()
    }

    implicitWidth: Math.round((Window.width > 0 ? Window.width : 1000) * 0.6)
    maxWidth: implicitWidth
    onAccepted: confirm()

    Loader {
        id: body
        Layout.fillWidth: true
        Layout.preferredWidth: dialog.formWidth
        sourceComponent: dialog.busy ? loading : form
    }

    Component {
        id: loading
        Item {
            implicitHeight: 160
            MyCircularProgressIndicator { objectName: "vehicleDialogLoading"; anchors.centerIn: parent }
        }
    }

    Component {
        id: form
        ColumnLayout {
            spacing: 16

            Text {
                objectName: "vehicleDialogTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: dialog._dialogTitle()
                color: MyColors.textTitleColor
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Flickable {
                id: scroller
                Layout.fillWidth: true
                // The window's height bounds the form; the rest scrolls.
                Layout.preferredHeight: Math.min(grid.implicitHeight,
                                                 Math.max(120, (dialog.Window.height > 0 ? dialog.Window.height : 700) - 260))
                contentHeight: grid.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                GridLayout {
                    id: grid
                    width: scroller.width
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 14

                    MyTextFormField {
                        objectName: "displayNameField"
                        label: "Display name"
                        expand: true
                        autofocus: true
                        text: dialog.displayName
                        onTextChanged: dialog.displayName = text
                        onAccepted: dialog.confirm()
                    }
                    VehicleLookupField {
                        objectName: "poolField"
                        label: "Pool"
                        emptyHint: "No pools yet"
                        items: dialog._getPoolsFromVehiclesCubit()
                        value: dialog.poolDropdownValue
                        onChanged: (item) => dialog.poolDropdownValue = item
                    }
                    MyTextFormField {
                        objectName: "licencePlateField"
                        label: "Licence plate"
                        expand: true
                        text: dialog.licencePlate
                        onTextChanged: dialog.licencePlate = text
                        onAccepted: dialog.confirm()
                    }
                    MyTextFormField {
                        objectName: "vinField"
                        label: "VIN"
                        expand: true
                        text: dialog.vin
                        onTextChanged: dialog.vin = text
                        onAccepted: dialog.confirm()
                    }
                    MyTextFormField {
                        objectName: "modelField"
                        label: "Model"
                        expand: true
                        text: dialog.model
                        onTextChanged: dialog.model = text
                        onAccepted: dialog.confirm()
                    }
                    MyTextFormField {
                        objectName: "typeField"
                        label: "Type"
                        expand: true
                        text: dialog.type
                        onTextChanged: dialog.type = text
                        onAccepted: dialog.confirm()
                    }
                    VehicleLookupField {
                        objectName: "vehicleTypeField"
                        label: "Vehicle Type"
                        emptyHint: "No vehicle types yet"
                        items: dialog._getVehicleTypesFromVehiclesCubit()
                        value: dialog.vehicleTypeDropdownValue
                        onChanged: (item) => dialog.vehicleTypeDropdownValue = item
                    }
                    VehicleLookupField {
                        objectName: "generalStatusField"
                        label: "General Status"
                        emptyHint: "No general statuses"
                        items: dialog._getGeneralStatusesFromVehiclesCubit()
                        value: dialog.generalStatusDropdownValue
                        onChanged: (item) => dialog.generalStatusDropdownValue = item
                    }
                    VehicleLookupField {
                        objectName: "availabilityField"
                        label: "Availability"
                        emptyHint: "No availabilities"
                        items: dialog._getAvailabilitiesFromVehiclesCubit()
                        value: dialog.availabilitiesDropdownValue
                        onChanged: (item) => dialog.availabilitiesDropdownValue = item
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            Text {
                objectName: "vehicleDialogError"
                visible: dialog.errorText !== ""
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: dialog.errorText
                color: MyColors.dangerColor
                font.pixelSize: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            // Side by side when the form is wider than 483, else stacked with Delete last.
            GridLayout {
                readonly property bool wide: dialog.formWidth > 483
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: !wide
                columns: wide ? 3 : 1
                columnSpacing: 10
                rowSpacing: 10

                DeleteButton {
                    objectName: "vehicleDeleteButton"
                    visible: dialog.action === "update"
                    title: "Delete"
                    Layout.row: parent.wide ? 0 : 2
                    Layout.column: 0
                    Layout.fillWidth: !parent.wide
                    onTap: dialog.askDelete()
                }
                CancelButton {
                    objectName: "vehicleCancelButton"
                    title: "Cancel"
                    Layout.row: 0
                    Layout.column: parent.wide ? 1 : 0
                    Layout.fillWidth: !parent.wide
                    onTap: dialog.cancel()
                }
                ConfirmButton {
                    objectName: "vehicleConfirmButton"
                    title: "Confirm"
                    isEnabled: dialog.canConfirm
                    Layout.row: parent.wide ? 0 : 1
                    Layout.column: parent.wide ? 2 : 0
                    Layout.fillWidth: !parent.wide
                    onTap: dialog.confirm()
                }
            }
        }
    }
}
