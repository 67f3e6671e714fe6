import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The card of the pool, vehicle-type and case-type dialogs: the title (with an optional delete
// icon at its end), the name field, the text of a failed change, and Cancel and Confirm — side by
// side when the card's content is wider than 483, else Cancel above Confirm. The name field has
// the focus when the card opens; Enter confirms, Escape (the surface) cancels. A change handed to
// waitFor() runs one at a time: until its answer the buttons wait, a small indicator shows, and
// Cancel, Escape and the barrier do nothing, so the dialog still tells the outcome; a success
// closes it, a failure keeps it with the typed name and the reason (or, for a change that closes
// the dialog either way, tells the reason in an alert over the screen).
VtlDialogWrapper {
    id: root

    property string title
    property alias name: nameField.text
    property string nameLabel: "Name"
    property bool showDelete: false
    property string deleteTooltip: ""
    property string errorText: ""
    // A change is under way.
    readonly property bool busy: _request !== null
    // The change waited for; kept here, so that it lives until its answer.
    property ChangeRequest _request: null
    property bool _closeEitherWay: false
    // The card's width; the dialogs give it.
    property real cardWidth: 600
    readonly property bool buttonsSideBySide: contentWidth > 483
    readonly property real contentWidth: width - 32

    signal confirmRequested(string name)
    signal cancelRequested()
    signal deleteRequested()

    function confirm() {
        if (!busy)
            confirmRequested(nameField.text)
    }

    // `request`: what the holder's start function returned for the change.
    function waitFor(request, closeEitherWay) {
        errorText = ""
        _closeEitherWay = closeEitherWay === true
        _request = request
    }

    holdOpen: busy

    Connections {
        target: root._request
        function onFinished(ok) {
            const text = root._request.errorText
            root._request = null
            if (ok || root._closeEitherWay) {
                const host = Util.hostOf(root)
                Util.dismissDialog(root)
                // A refused delete leaves the list as it was and tells why.
                if (!ok)
                    Util.showErrorDialog(host, text, MyLocalization.genericErrorMessage)
            } else {
                root.errorText = text
            }
        }
    }

    implicitWidth: Math.max(0, cardWidth)
    maxWidth: cardWidth
    spacing: 20
    onAccepted: confirm()

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.title
            color: MyColors.textTitleColor
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: root.showDelete ? Text.AlignLeft : Text.AlignHCenter
        }

        ToolButton {
            id: deleteButton
            objectName: "dialogDeleteButton"
            visible: root.showDelete
            enabled: !root.busy
            icon.source: "icons/delete.svg"
            icon.color: MyColors.dangerColor
            // Tab reaches it; a click leaves the keyboard where it was (Space after the question
            // closes must not ask again).
            focusPolicy: Qt.TabFocus
            Accessible.name: root.deleteTooltip || "Delete"
            ToolTip.visible: root.deleteTooltip !== "" && hovered
            ToolTip.text: root.deleteTooltip
            onClicked: root.deleteRequested()
            Keys.onReturnPressed: (event) => { event.accepted = true; clicked() }
            Keys.onEnterPressed: (event) => { event.accepted = true; clicked() }
        }
    }

    MyTextFormField {
        id: nameField
        objectName: "nameField"
        Layout.fillWidth: true
        label: root.nameLabel
        focus: true
        onAccepted: root.confirm()
    }

    Text {
        objectName: "dialogErrorText"
        Layout.fillWidth: true
        visible: root.errorText !== ""
        textFormat: Text.PlainText
        text: root.errorText
        color: MyColors.dangerColor
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    GridLayout {
        columns: root.buttonsSideBySide ? 2 : 1
        columnSpacing: 10
        rowSpacing: 10

        CancelButton {
            objectName: "dialogCancelButton"
            title: "Cancel"
            Layout.alignment: Qt.AlignHCenter
            enabled: !root.busy
            onTap: root.cancelRequested()
        }
        ConfirmButton {
            objectName: "dialogConfirmButton"
            title: "Confirm"
            isEnabled: !root.busy
            Layout.alignment: Qt.AlignHCenter
            onTap: root.confirm()
        }
    }

    MySimpleCircularProgressIndicator {
        objectName: "dialogBusyIndicator"
        visible: root.busy
    }
}
