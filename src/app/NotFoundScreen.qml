import QtQuick
import Vantrel

Item {
    Text {
        objectName: "notFoundText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: MyLocalization.notFound
        color: MyColors.textTitleColor
        font.pixelSize: 24
    }
}
