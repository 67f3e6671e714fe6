import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// The navigation entries over the faint logo. Only a wide drawer offers the pin (or, pinned,
// the close cross).
Item {
    id: root

    property bool wide: true
    property bool pinned: false

    signal optionSelected(var option)
    signal pinRequested()
    signal unpinRequested()

    readonly property var options: [
        { title: "Dashboard", path: "/home" },
        { title: "My Company", path: "/hierarchy" },
        { title: "Persons", path: "/persons" },
        { title: "Pools", path: "/pools" },
        { title: "Vehicles", path: "/vehicles" },
        { title: "Vehicle types", path: "/vehicletypes" },
        { title: "Case Types", path: "/casetypes" },
        { title: "Vehicle list", path: "/vehicleslist" },
        { title: "Vehicle Status", path: "/vehiclestatus" }
    ]

    clip: true

    Rectangle {
        anchors.fill: parent
        color: MyColors.backgroundColor
    }

    VantrelDrawerWaterMark {
        width: root.width
        height: root.height
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "drawerPinButton"
            visible: root.wide
            Layout.alignment: Qt.AlignRight
            icon.source: root.pinned ? "icons/close.svg" : "icons/push_pin.svg"
            icon.color: "white"
            icon.width: 24
            icon.height: 24
            Accessible.name: root.pinned ? "Unpin the menu" : "Pin the menu"
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            ToolTip.delay: 600
            onClicked: root.pinned ? root.unpinRequested() : root.pinRequested()
        }

        Item {
            visible: !root.wide
            Layout.preferredHeight: 12
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.options
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                required property var modelData
                objectName: "drawerEntry:" + modelData.path
                width: ListView.view.width
                text: modelData.title
                font.pixelSize: 18
                leftPadding: 16
                contentItem: Text {
                    text: parent.text
                    font: parent.font
                    color: "white"
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                onClicked: root.optionSelected(modelData)
            }
        }
    }
}
