import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The confirmation alert's card: the message, then Cancel and Confirm. Enter confirms, Escape
// (handled by the surface) cancels.
FocusScope {
    id: root

    property string message
    signal cancelled()
    signal confirmed()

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
                onTap: root.cancelled()
            }
            ConfirmButton {
                id: confirmButton
                title: "Confirm"
                isEnabled: true
                fullWidth: false
                focus: true
                onTap: root.confirmed()
            }
        }
    }

    Keys.onReturnPressed: (event) => { if (!cancelButton.activeFocus) root.confirmed(); else root.cancelled() }
    Keys.onEnterPressed: (event) => { if (!cancelButton.activeFocus) root.confirmed(); else root.cancelled() }
}
