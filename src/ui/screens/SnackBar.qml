import QtQuick
import Vantrel

// A message at the bottom of the window for 4 seconds; a downward swipe dismisses it.
Item {
    id: root

    readonly property bool shown: state === "shown"
    property string message

    function show(text) {
        message = text
        panel.y = 0
        state = "shown"
        timer.restart()
    }

    function dismiss() {
        timer.stop()
        state = ""
    }

    height: 56
    clip: true
    visible: shown || hideAnimation.running

    Timer {
        id: timer
        interval: 4000
        onTriggered: root.dismiss()
    }

    Rectangle {
        id: panel
        width: root.width
        height: root.height
        color: "#323232"
        opacity: root.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { id: hideAnimation; duration: 200 } }

        Text {
            objectName: "snackBarText"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: parent.right
            anchors.rightMargin: 24
            textFormat: Text.PlainText
            text: root.message
            color: "white"
            font.pixelSize: 14
            elide: Text.ElideRight
        }

        DragHandler {
            target: panel
            xAxis.enabled: false
            yAxis.minimum: 0
            onActiveChanged: {
                if (active)
                    return
                if (panel.y > root.height / 3)
                    root.dismiss()
                panel.y = 0
            }
        }
    }
}
