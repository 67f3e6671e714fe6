import QtQuick
import Vantrel

// The text shown in place of content that failed to load.
Item {
    property string message

    implicitWidth: text.implicitWidth
    implicitHeight: text.implicitHeight

    Text {
        id: text
        anchors.fill: parent
        textFormat: Text.PlainText
        text: parent.message
        color: "white"
        font.pixelSize: 30
        font.weight: Font.ExtraBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
