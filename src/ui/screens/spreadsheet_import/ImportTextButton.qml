import QtQuick
import QtQuick.Controls
import Vantrel

// The text button of the actions rows that opens a spreadsheet import. Tab reaches it; a click
// leaves the keyboard where it was (Space after the import dialog closes must not reopen it).
Button {
    id: control
    flat: true
    focusPolicy: Qt.TabFocus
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
