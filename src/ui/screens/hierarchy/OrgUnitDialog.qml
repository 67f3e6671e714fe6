import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// Creates a unit below `parentId` (or directly under the tenant). It stays open, with the name,
// until the holder has created the unit and reloaded; a refused name or a failed request shows
// the error over it.
VtlDialogWrapper {
    id: dialog

    required property HierarchyCubit cubit
    property string tenantId
    property string tenantName
    // Empty: the new unit goes directly under the tenant.
    property string parentId
    property string parentName

    // The create waited for; kept here, so that it lives until its answer.
    property ChangeRequest request: null
    readonly property bool busy: request !== null
    readonly property alias nameField: nameField
    // Given the running create's request when the dialog is closed before its answer, so that the
    // screen still tells a failure.
    property var handOver: null

    function confirm() {
        if (busy)
            return
        if (nameField.text === "") {
            Util.showErrorDialog(dialog, MyLocalization.emptyOrganizationNameErrorDescription,
                                 MyLocalization.emptyOrganizationNameError)
            return
        }
        request = cubit.startCreateOrgUnit(nameField.text, parentId, tenantId)
    }

    Component.onDestruction: {
        const give = handOver
        if (busy && typeof give === "function")
            give(request)
    }

    objectName: "orgUnitDialog"
    maxWidth: 520
    // Enter anywhere in the dialog, the name field included.
    onAccepted: confirm()

    Connections {
        target: dialog.request
        function onFinished(ok) {
            const errorText = dialog.request.errorText
            dialog.request = null
            if (ok)
                Util.dismissDialog(dialog)
            else
                Util.showErrorDialog(dialog, errorText, "The unit was not created")
        }
    }

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: MyLocalization.createOrgUnit
        color: MyColors.textTitleColor
        font.pixelSize: 22
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 8

        Text {
            visible: dialog.parentId !== ""
            textFormat: Text.PlainText
            text: MyLocalization.parentOrgUnit
            color: MyColors.cardTextColor
            font.pixelSize: 14
            font.bold: true
        }
        Text {
            objectName: "orgUnitDialogParent"
            visible: dialog.parentId !== ""
            Layout.fillWidth: true
            text: dialog.parentName
            color: "white"
            font.pixelSize: 14
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            textFormat: Text.PlainText
            text: MyLocalization.tenant
            color: MyColors.cardTextColor
            font.pixelSize: 14
            font.bold: true
        }
        Text {
            objectName: "orgUnitDialogTenant"
            Layout.fillWidth: true
            text: dialog.tenantName
            color: "white"
            font.pixelSize: 14
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    MyTextFormField {
        id: nameField
        objectName: "orgUnitNameField"
        Layout.fillWidth: true
        label: MyLocalization.orgName
        autofocus: true
        enabled: !dialog.busy
    }

    MySimpleCircularProgressIndicator {
        visible: dialog.busy
        Layout.alignment: Qt.AlignHCenter
    }

    GridLayout {
        Layout.fillWidth: true
        // Side by side when there is room, else stacked.
        columns: dialog.width > 483 ? 2 : 1
        columnSpacing: 10
        rowSpacing: 10

        CancelButton {
            objectName: "orgUnitCancelButton"
            Layout.fillWidth: true
            title: "Cancel"
            onTap: Util.dismissDialog(dialog)
        }
        ConfirmButton {
            objectName: "orgUnitConfirmButton"
            Layout.fillWidth: true
            title: "Confirm"
            isEnabled: !dialog.busy
            onTap: dialog.confirm()
        }
    }
}
