import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The confirmation alert's card: the message, then Cancel and Confirm. Enter confirms, Escape
// (handled by the surface) cancels. It answers once: a double click on Confirm, or a click while
// the alert fades out, must not ask for the change twice.
FocusScope {
    id: root

    property string message
    readonly property bool answered: _answered
    property bool _answered: false
    signal cancelled()
    signal confirmed()

    function answer(confirm) {
        if (_answered)
            return
        _answered = true
        if (confirm)
            confirmed()
        else
            cancelled()
    }

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    DialogCard {
        id: card
        anchors.fill: parent
        spacing: 16

        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.message
            color: "white"
            font.pixelSize: 14
            font.weight: Font.Normal
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        RowLayout {
            spacing: 10
            CancelButton {
                id: cancelButton
                title: "Cancel"
                enabled: !root.answered
                onTap: root.answer(false)
            }
            ConfirmButton {
                id: confirmButton
                title: "Confirm"
                isEnabled: !root.answered
                fullWidth: false
                focus: true
                onTap: root.answer(true)
            }
        }
    }

    Keys.onReturnPressed: root.answer(!cancelButton.activeFocus)
    Keys.onEnterPressed: root.answer(!cancelButton.activeFocus)
}
