import QtQuick
import QtQuick.Controls
import Vantrel

// The text button of the actions rows that opens a spreadsheet import.
Button {
    id: control
    flat: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        color: MyColors.accentColor
        font.pixelSize: 15
        font.bold: true
        verticalAlignment: Text.AlignVCenter
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
