import QtQuick
import QtQuick.Controls
import Vantrel

// A one-column data grid in selection mode. After its first frame the first row is current
// (without a select). A click on another row makes it current; a click on the current row, or
// Enter, selects it (selected(row)); Escape sends selected(-1), a select without a row. A double
// click sends only doubleClicked(row): neither the current row nor the selection changes, so a
// single click waits out the double-click interval before it acts. Up/Down/Home/End/PageUp/
// PageDown move the current row; F2 acts as a double click on the current row and the Delete key
// sends deleteRequested(row) for it. `rows` are objects; `field` names the shown member.
FocusScope {
    id: root

    property var rows: []
    property string field: "name"
    property string columnTitle
    // The id (member `id`) of the row to mark as the holder's selection, if any.
    property var selectedId: undefined
    property real rowHeight: 48
    property real headingHeight: 56
    readonly property alias currentIndex: list.currentIndex
    readonly property alias rowView: list

    signal selected(int row)
    signal doubleClicked(int row)
    signal deleteRequested(int row)

    function rowAt(index) { return index >= 0 && index < rows.length ? rows[index] : null }

    function tapRow(index) {
        if (index === list.currentIndex)
            root.selected(index)
        else
            list.currentIndex = index
    }

    activeFocusOnTab: true
    Accessible.role: Accessible.Table
    Accessible.name: columnTitle

    Keys.onReturnPressed: if (list.currentIndex >= 0) root.selected(list.currentIndex)
    Keys.onEnterPressed: if (list.currentIndex >= 0) root.selected(list.currentIndex)
    Keys.onEscapePressed: root.selected(-1)
    Keys.onUpPressed: list.currentIndex = Math.max(0, list.currentIndex - 1)
    Keys.onDownPressed: list.currentIndex = Math.min(rows.length - 1, list.currentIndex + 1)
    Keys.onPressed: (event) => {
        const page = Math.max(1, Math.floor(list.height / root.rowHeight))
        if (event.key === Qt.Key_Home)
            list.currentIndex = rows.length > 0 ? 0 : -1
        else if (event.key === Qt.Key_End)
            list.currentIndex = rows.length - 1
        else if (event.key === Qt.Key_PageDown)
            list.currentIndex = Math.min(rows.length - 1, list.currentIndex + page)
        else if (event.key === Qt.Key_PageUp)
            list.currentIndex = Math.max(0, list.currentIndex - page)
        else if (event.key === Qt.Key_F2 && list.currentIndex >= 0)
            root.doubleClicked(list.currentIndex)
        else if (event.key === Qt.Key_Delete && list.currentIndex >= 0)
            root.deleteRequested(list.currentIndex)
        else
            return
        event.accepted = true
    }

    // The first row becomes current once the grid has been drawn.
    Component.onCompleted: Util.callLater(() => { if (root.rows.length > 0 && list.currentIndex < 0) list.currentIndex = 0 })

    Rectangle {
        anchors.fill: parent
        color: MyColors.backgroundCardColor
        border.width: root.activeFocus ? 1 : 0
        border.color: MyColors.fieldFocusBorderColor
        radius: 4
    }

    Text {
        id: heading
        objectName: "gridHeading"
        width: parent.width
        height: root.headingHeight
        leftPadding: 16
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: root.columnTitle
        color: MyColors.cardTextColor
        font.pixelSize: 14
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    Rectangle {
        id: headingLine
        anchors.top: heading.bottom
        width: parent.width
        height: 1
        color: "#33FFFFFF"
    }

    ListView {
        id: list
        objectName: "gridRows"
        anchors.top: headingLine.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: root.rows
        currentIndex: -1
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Item {
            id: row
            required property int index
            required property var modelData
            readonly property bool current: ListView.isCurrentItem
            readonly property bool chosen: root.selectedId !== undefined && modelData.id === root.selectedId
            objectName: "gridRow:" + index
            width: list.width
            height: root.rowHeight
            Accessible.role: Accessible.Row
            Accessible.name: String(modelData[root.field])
            Accessible.selected: chosen

            Rectangle {
                anchors.fill: parent
                color: row.current ? MyColors.backgroundColor : hover.hovered ? "#0FFFFFFF" : "transparent"
            }
            // The holder's selection: what "Delete" acts on.
            Rectangle {
                visible: row.chosen
                width: 4
                height: parent.height
                color: MyColors.accentColor
            }
            Text {
                anchors.fill: parent
                leftPadding: 16
                rightPadding: 16
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: row.modelData[root.field] === undefined ? "" : String(row.modelData[root.field])
                color: MyColors.cardTextColor
                font.pixelSize: 14
                font.weight: row.chosen ? Font.DemiBold : Font.Normal
                elide: Text.ElideRight
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#1FFFFFFF"
            }
            HoverHandler { id: hover }
            TapHandler {
                onTapped: (eventPoint, button) => {
                    root.forceActiveFocus()
                    if (tapCount >= 2) {
                        pendingTap.stop()
                        root.doubleClicked(row.index)
                    } else {
                        pendingTap.row = row.index
                        pendingTap.restart()
                    }
                }
            }
        }
    }

    // A single click acts only once it cannot become a double click.
    Timer {
        id: pendingTap
        property int row: -1
        // Qt 6.4 types Qt.styleHints as a plain QObject.
        interval: Qt.styleHints.mouseDoubleClickInterval // qmllint disable type
        onTriggered: root.tapRow(row)
    }
}
