import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// Creates a person or edits one, through the screen's PersonsCubit. Opened with Util.showMyDialog
// and the properties personsCubit, action ("create", "update" or "delete") and, to edit, person
// (a map of the loaded list). Confirm sends the four values and waits for that change's own
// answer: success closes the dialog; a failure keeps it, with what was typed, and shows why. A
// dialog closed before its answer arrives is not told.
VtlDialogWrapper {
    id: dialog
    objectName: "personDialog"

    // PersonAction
    readonly property string create: "create"
    readonly property string remove: "delete"
    readonly property string update: "update"

    property PersonsCubit personsCubit: null
    property string action: create
    property var person: null

    // The units offered, taken when the dialog is made (the unit field keeps the list it starts
    // with): id, name and tenant only.
    property var units: personsCubit ? Array.from(personsCubit.orgUnits, u => ({ id: u.id, name: u.name, tenantId: u.tenantId }))
                                     : []
    property var orgUnitDropdownValue: null
    // The change waited for; kept here, so that it lives until its answer.
    property ChangeRequest pendingChange: null
    property string errorText: ""
    readonly property bool busy: pendingChange !== null
    readonly property bool hasUnits: units.length > 0
    readonly property alias firstNameController: firstNameField.controller
    readonly property alias lastNameController: lastNameField.controller
    readonly property alias emailController: emailField.controller

    function title() {
        switch (action) {
        case update: return MyLocalization.updatePerson
        case remove: return MyLocalization.deletePerson
        default: return MyLocalization.createPerson
        }
    }

    function confirm() {
        if (busy || !personsCubit || action === remove || !orgUnitDropdownValue)
            return
        errorText = ""
        const unitId = orgUnitDropdownValue.id
        if (action === update && person)
            pendingChange = personsCubit.startUpdate(emailField.text, firstNameField.text, lastNameField.text,
                                                     unitId, person.id)
        else if (action === create)
            pendingChange = personsCubit.startCreate(emailField.text, firstNameField.text, lastNameField.text, unitId)
    }

    function cancel() {
        Util.dismissDialog(dialog)
    }

    implicitWidth: Math.min(850, (Window.width > 0 ? Window.width : 900) - 32)
    maxWidth: implicitWidth
    spacing: 16

    Component.onCompleted: {
        // Fixed from now on: the list reloading behind the dialog does not change it.
        units = units
        if (action === update && person) {
            firstNameField.text = person.firstName || ""
            lastNameField.text = person.lastName || ""
            emailField.text = person.email || ""
            orgUnitDropdownValue = { id: person.orgUnitId, name: person.orgUnitName || "", tenantId: person.tenantId }
        } else if (action === create) {
            orgUnitDropdownValue = units.length > 0 ? units[0] : null
        }
        firstNameField.controller.forceActiveFocus()
    }

    onAccepted: confirm()

    OrgUnitsDropdownListCubit { id: orgUnitsDropdownListCubit }

    Connections {
        target: dialog.pendingChange
        function onFinished(ok) {
            const text = dialog.pendingChange.errorText
            dialog.pendingChange = null
            if (ok)
                Util.dismissDialog(dialog)
            else
                dialog.errorText = text
        }
    }

    // A tap on the background closes the unit list and leaves the focused field.
    TapHandler {
        onTapped: orgUnitsDropdownListCubit.updateIsExpanded()
    }

    Text {
        objectName: "personDialogTitle"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialog.title()
        color: MyColors.textTitleColor
        font.pixelSize: 20
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    GridLayout {
        Layout.fillWidth: true
        columns: dialog.width > 600 ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16

        MyTextFormField {
            id: firstNameField
            objectName: "personFirstNameField"
            label: MyLocalization.firstName
            expand: true
            focus: true
            onAccepted: dialog.confirm()
        }
        MyTextFormField {
            id: lastNameField
            objectName: "personLastNameField"
            label: MyLocalization.lastName
            expand: true
            onAccepted: dialog.confirm()
        }
        MyTextFormField {
            id: emailField
            objectName: "personEmailField"
            label: MyLocalization.email
            expand: true
            keyboardType: Qt.ImhEmailCharactersOnly
            onAccepted: dialog.confirm()
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            MyDropDownFormField {
                id: unitField
                objectName: "personOrgUnitField"
                Layout.fillWidth: true
                label: "Org. Unit"
                items: dialog.units
                textRole: "name"
                valueRole: "id"
                value: dialog.orgUnitDropdownValue
                enabled: dialog.hasUnits
                opacity: enabled ? 1 : 0.6
                onChanged: (item) => dialog.orgUnitDropdownValue = item
            }
            Text {
                objectName: "personNoUnitsHint"
                visible: !dialog.hasUnits && dialog.action === dialog.create
                Layout.fillWidth: true
                text: "There is no organisation unit yet: add one in the hierarchy first."
                color: MyColors.cardTextColor
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }

    Text {
        objectName: "personDialogError"
        visible: dialog.errorText !== ""
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialog.errorText
        color: MyColors.dangerColor
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    GridLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: dialog.width <= 483
        columns: dialog.width > 483 ? 2 : 1
        columnSpacing: 10
        rowSpacing: 10

        CancelButton {
            objectName: "personCancelButton"
            title: "Cancel"
            Layout.fillWidth: dialog.width <= 483
            onTap: dialog.cancel()
        }
        ConfirmButton {
            id: confirmButton
            objectName: "personConfirmButton"
            title: dialog.busy ? "" : "Confirm"
            isEnabled: dialog.action !== dialog.remove && dialog.orgUnitDropdownValue !== null && !dialog.busy
            Layout.fillWidth: dialog.width <= 483
            onTap: dialog.confirm()
            MySimpleCircularProgressIndicator {
                objectName: "personSaveBusy"
                anchors.centerIn: parent
                size: 28
                color: MyColors.backgroundCardColor
                visible: dialog.busy
            }
        }
    }
}
