import QtQuick
import Vantrel

// The label of one tree node: its name in its colour; a colour change fades in 200 ms.
Text {
    id: label

    // The node's name ("root" for the top row).
    property string nodeName
    property real fontSize: 16

    text: nodeName
    color: MyColors.cardTextColor
    font.pixelSize: fontSize
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText

    Behavior on color { ColorAnimation { duration: 200 } }
}
