import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The button that turns the sign-in card over: as wide as the form, its text in capitals.
AbstractButton {
    id: control

    property string caption

    Layout.fillWidth: true
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: caption

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.caption.toUpperCase()
        color: MyColors.textTitleColor
        font.pixelSize: 14
        font.bold: true
        font.letterSpacing: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 14
        color: control.pressed ? "#33FFFFFF" : control.hovered ? "#1AFFFFFF" : "transparent"
        border.width: 1
        border.color: control.visualFocus ? MyColors.textTitleColor : MyColors.cardBorderColor
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    Keys.onReturnPressed: (event) => { control.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { control.clicked(); event.accepted = true }
}
