import QtQuick
import QtQuick.Controls
import Vantrel

// A text with an accent-coloured underline; it takes taps and does nothing with them.
AbstractButton {
    id: link

    property string caption

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 6
    focusPolicy: Qt.TabFocus
    Accessible.name: caption

    contentItem: Item {}
    background: Item {}

    Text {
        id: label
        textFormat: Text.PlainText
        text: link.caption
        color: MyColors.textTitleColor
        font.pixelSize: 13
        font.bold: true
    }
    Rectangle {
        anchors.left: label.left
        anchors.right: label.right
        anchors.top: label.bottom
        anchors.topMargin: 2
        height: link.visualFocus ? 2 : 1
        color: MyColors.accentColor
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
