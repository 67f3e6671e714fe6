import QtQuick
import Vantrel

Item {
    Text {
        objectName: "notFoundText"
        anchors.centerIn: parent
        text: MyLocalization.notFound
        color: MyColors.textTitleColor
        font.pixelSize: 24
    }
}
