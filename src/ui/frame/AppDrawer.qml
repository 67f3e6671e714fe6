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

    // Gives the keyboard to the current entry (the first one until the user moves).
    function focusEntries() {
        list.forceActiveFocus(Qt.TabFocusReason)
    }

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

    // Entries wrap between words and never break or cut one: when the longest word does not fit
    // at 18, every entry gets the largest size at which it does (down to 10).
    readonly property int entryLeftPadding: 16
    readonly property int entryRightPadding: 8
    readonly property real labelWidth: Math.max(1, width - entryLeftPadding - entryRightPadding)
    readonly property real entryPixelSize: {
        let widest = 0
        for (const option of options)
            for (const word of option.title.split(" "))
                widest = Math.max(widest, metrics.advanceWidth(word))
        return Math.max(10, Math.min(18, Math.floor(18 * labelWidth / Math.max(1, widest))))
    }
    // The widest entry as drawn (widths grow with the size): the watermark stays to its right.
    readonly property real entriesRight: {
        let widest = 0
        for (const option of options)
            widest = Math.max(widest, metrics.advanceWidth(option.title))
        return entryLeftPadding + Math.min(labelWidth, Math.ceil(widest * entryPixelSize / 18))
    }

    FontMetrics {
        id: metrics
        font.pixelSize: 18
    }

    clip: true

    Rectangle {
        anchors.fill: parent
        color: MyColors.backgroundColor
    }

    VantrelDrawerWaterMark {
        width: root.width
        height: root.height
        clearWidth: root.entriesRight + 12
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
            objectName: "drawerEntries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.options
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            // Over the page the drawer is a popup of its own and its entries take its keys;
            // pinned, they are Tab stops of the page and take nothing on their own.
            focus: !root.pinned
            ScrollBar.vertical: ScrollBar {}
            // The arrows move the current entry, which holds the list's focus; a short window
            // scrolls it into sight.
            onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                objectName: "drawerEntry:" + modelData.path
                width: ListView.view.width
                text: modelData.title
                font.pixelSize: root.entryPixelSize
                leftPadding: root.entryLeftPadding
                rightPadding: root.entryRightPadding
                // Each entry is a Tab stop; Tab and the arrows walk the same entries.
                focusPolicy: Qt.StrongFocus
                focus: ListView.isCurrentItem
                onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
                // A narrow drawer wraps a long entry: a cut label cannot be told from its
                // neighbours.
                contentItem: Text {
                    objectName: "drawerEntryLabel"
                    textFormat: Text.PlainText
                    text: entry.text
                    font: entry.font
                    color: "white"
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignVCenter
                }
                Rectangle {
                    objectName: "drawerEntryFocusRing"
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: 4
                    color: "transparent"
                    border.width: 2
                    border.color: MyColors.textTitleColor
                    visible: entry.visualFocus
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: root.optionSelected(modelData)
            }
        }
    }
}
