import QtQuick
import Vantrel

// One activity under the calendar: its status tag, its description and its time.
Item {
    id: card

    // { status: "SCHEDULED" | "ONGOING" | "OVERDUE" | "TASK", description }
    property var activity: ({ status: "SCHEDULED", description: "" })

    // Tag text, text colour and background per status.
    readonly property var tags: ({
        SCHEDULED: { text: "SCHEDULED", color: MyColors.accentColor, background: "#0B2821" },
        ONGOING: { text: "ONGOING", color: "#F9E213", background: "#35310B" },
        TASK: { text: "TASK", color: "#0688FF", background: "#0E183C" },
        OVERDUE: { text: "OVERDUE", color: "#FF2566", background: "#36101B" }
    })
    readonly property var tag: tags[activity.status] || tags.SCHEDULED

    implicitHeight: 130

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: "#585876"
    }

    Column {
        anchors.fill: parent
        anchors.margins: 20

        Rectangle {
            objectName: "activityTag"
            width: 90
            height: 25
            radius: 50
            color: card.tag.background
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: card.tag.text
                color: card.tag.color
                font.pixelSize: 10
            }
        }
        Item { width: 1; height: 15 }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: card.activity.description
            color: "white"
            font.pixelSize: 14
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.width
            text: "11.12.2020 / 11:30"
            color: MyColors.cardTextColor
            font.pixelSize: 12
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
        }
    }
}
