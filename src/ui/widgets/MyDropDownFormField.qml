import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vantrel

// A labelled dropdown over any items. It keeps the item list it was created with; `value` is the
// chosen item (replaced on every choice) and changed(item) reports each choice. Items are shown by
// `textRole` when set, else by their text form; `valueRole`, when set, tells which item equals
// `value` at start.
FocusScope {
    id: root

    property string label
    property bool wrapWithExpanded: false
    property var value: undefined
    property var items: []
    property string textRole: ""
    property string valueRole: ""
    readonly property bool entityInFocus: box.activeFocus
    readonly property var shownItems: _items
    property var _items: []

    signal changed(var item)

    function textOf(item) {
        if (item === undefined || item === null)
            return ""
        return textRole !== "" ? String(item[textRole]) : String(item)
    }
    function sameItem(a, b) {
        if (a === b)
            return true
        if (a === undefined || a === null || b === undefined || b === null)
            return false
        return valueRole !== "" ? a[valueRole] === b[valueRole] : a == b
    }
    function indexOfValue() {
        for (let i = 0; i < _items.length; ++i) {
            if (sameItem(_items[i], value))
                return i
        }
        return -1
    }

    implicitWidth: 380
    implicitHeight: column.implicitHeight
    Layout.fillWidth: wrapWithExpanded

    Component.onCompleted: _items = Array.from(items || [])

    Column {
        id: column
        width: parent.width

        Text {
            textFormat: Text.PlainText
            text: root.label
            color: MyColors.cardTextColor
            font.pixelSize: 14
            font.bold: true
            width: parent.width
            elide: Text.ElideRight
        }

        Item { width: 1; height: 12 }

        Rectangle {
            width: parent.width
            height: box.height + focusLine.height
            radius: 14
            color: MyColors.fieldFillColor

            ComboBox {
                id: box
                width: parent.width
                implicitHeight: 44
                topInset: 0
                bottomInset: 0
                leftPadding: 14
                focus: true
                activeFocusOnTab: true
                flat: true
                model: root._items
                currentIndex: root.indexOfValue()
                displayText: root.textOf(currentIndex >= 0 ? root._items[currentIndex] : root.value)
                Material.foreground: "white"
                Material.accent: MyColors.accentColor
                Accessible.name: root.label
                Keys.onReturnPressed: (event) => event.accepted = Util.passEnterToDialog(box)
                Keys.onEnterPressed: (event) => event.accepted = Util.passEnterToDialog(box)

                onActiveFocusChanged: VtlConsole.info("Has focus: " + activeFocus)
                onActivated: (index) => {
                    root.value = root._items[index]
                    root.changed(root.value)
                }

                background: Item {}
                contentItem: Text {
                    leftPadding: 0
                    textFormat: Text.PlainText
                    text: box.displayText
                    color: "white"
                    font.pixelSize: 14
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                indicator: Image {
                    x: box.width - width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    sourceSize { width: 24; height: 24 }
                    source: "icons/arrow_drop_down_white.svg"
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: ListView.view ? ListView.view.width : box.width
                    height: 40
                    highlighted: box.highlightedIndex === index
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: root.textOf(modelData)
                        color: "white"
                        font.pixelSize: 14
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
                popup.background: Rectangle {
                    radius: 4
                    color: MyColors.backgroundColor
                    layer.enabled: true
                    layer.effect: ElevationEffect { elevation: 16 }
                }
            }

            Rectangle {
                id: focusLine
                anchors.top: box.bottom
                x: 14
                width: parent.width - 28
                height: 2
                color: box.activeFocus ? MyColors.accentColor : "transparent"
            }
        }
    }
}
