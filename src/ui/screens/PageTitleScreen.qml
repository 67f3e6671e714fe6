import QtQuick
import Vantrel

// A page whose screen is still to come: its title, nothing else.
Item {
    property string title

    Text {
        objectName: "pageTitle"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: parent.title
        color: MyColors.textTitleColor
        font.pixelSize: 28
        font.bold: true
    }
}
