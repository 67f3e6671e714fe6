import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// A titled message on a white card, at most 285 high; the message scrolls when it is longer.
// It has no button: it closes by the barrier or Escape.
FocusScope {
    id: root

    property string title
    property string message

    implicitWidth: Math.min(Math.max(titleText.implicitWidth, messageText.implicitWidth) + 48,
                            (Window.width > 0 ? Window.width : 1000) / 2)
    implicitHeight: Math.min(285, titleText.implicitHeight + messageText.implicitHeight + 48 + 12)
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "white"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Text {
            id: titleText
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.title
            // The card is white: dark text, as on any light surface.
            color: "#DE000000"
            font.pixelSize: 16
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: messageText.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Text {
                id: messageText
                width: parent.width
                textFormat: Text.PlainText
                text: root.message
                color: "#DE000000"
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
