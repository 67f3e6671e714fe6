import QtQuick
import QtQuick.Controls
import Vantrel

// A vehicle card of the status board, 225 by 120: driver, make, status and distance.
Rectangle {
    id: card

    property int status: 0
    property string name
    property string carMake
    property string distance
    // The column (0 to 4) whose list holds the card.
    property int ownerList: 0

    readonly property url statusIcon: status === 1 ? "qrc:/Vantrel/ui/screens/vehiclestatus/icons/smile.svg"
                                    : status === 2 ? "qrc:/Vantrel/ui/screens/vehiclestatus/icons/report.svg"
                                                   : "qrc:/Vantrel/ui/screens/vehiclestatus/icons/danger.svg"

    width: 225
    height: 120
    radius: 10
    color: "#757575"

    Column {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 8

        Rectangle {
            width: 110
            height: nameText.implicitHeight + 6
            radius: height / 2
            color: "#0D47A1"
            Text {
                id: nameText
                objectName: "cardName"
                anchors.centerIn: parent
                width: parent.width - 12
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: card.name
                color: "white"
                font.pixelSize: 18
            }
        }

        Row {
            spacing: 6
            Image {
                source: "qrc:/Vantrel/ui/screens/vehiclestatus/icons/car.svg"
                width: 18; height: 18
                sourceSize { width: 18; height: 18 }
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                text: card.carMake
                color: MyTextStyles.draggablecardtext.color
                font.pixelSize: MyTextStyles.draggablecardtext.size
            }
        }

        Row {
            spacing: 6
            Image {
                objectName: "statusIcon"
                source: card.statusIcon
                width: 18; height: 18
                sourceSize { width: 18; height: 18 }
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                text: card.distance
                color: MyTextStyles.draggablecardtext.color
                font.pixelSize: MyTextStyles.draggablecardtext.size
            }
        }
    }

    Column {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 12

        // Shown as on the other boards of the product; it has no action yet.
        Rectangle {
            width: 40
            height: 22
            radius: 4
            color: "transparent"
            border.color: "#9E9E9E"
            Text {
                anchors.centerIn: parent
                text: "..."
                color: "white"
                font.pixelSize: 14
            }
        }

        Rectangle {
            width: 40
            height: 40
            radius: 20
            color: "#3A3A4E"
            Image {
                anchors.centerIn: parent
                source: "qrc:/Vantrel/ui/screens/vehiclestatus/icons/person.svg"
                width: 24; height: 24
                sourceSize { width: 24; height: 24 }
            }
        }
    }
}
