import QtQuick
import QtQuick.Controls
import Vantrel

// The row of indicator cards. Dragging a card moves it among the others; the order is kept in
// `cards` itself (the dashboard passes the run's list).
ListView {
    id: row

    property ListModel cards: KpiCards.kpiCards

    orientation: ListView.Horizontal
    implicitHeight: 182
    implicitWidth: contentWidth
    boundsBehavior: Flickable.DragAndOvershootBounds
    model: cards
    // A press on a card drags it; the wheel and the scroll bar move the row.
    interactive: contentWidth > width
    clip: true
    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

    // A mouse wheel turns vertically: it moves a row wider than its place sideways.
    WheelHandler {
        objectName: "kpiRowWheel"
        enabled: row.contentWidth > row.width
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            const delta = Math.abs(event.angleDelta.x) > Math.abs(event.angleDelta.y) ? event.angleDelta.x : event.angleDelta.y
            const end = Math.max(0, row.contentWidth - row.width)
            row.contentX = Math.max(0, Math.min(end, row.contentX - delta))
        }
    }

    delegate: DropArea {
        id: slot
        required property int index
        required property string title
        required property string value
        required property real percentage
        required property int interval

        width: 232
        height: 182
        keys: ["vantrel/kpi-card"]
        onEntered: (drag) => {
            if (drag.source && drag.source.modelIndex !== slot.index)
                row.cards.move(drag.source.modelIndex, slot.index, 1)
        }

        Rectangle {
            id: box
            objectName: "kpiBox:" + slot.title
            readonly property int modelIndex: slot.index
            width: 232
            height: 182
            color: MyColors.backgroundColor
            Drag.active: handle.drag.active
            Drag.keys: ["vantrel/kpi-card"]
            Drag.source: box
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2

            KPICard {
                anchors.centerIn: parent
                title: slot.title
                value: slot.value
                percentage: slot.percentage
                interval: slot.interval
            }

            MouseArea {
                id: handle
                anchors.fill: parent
                drag.target: box
                drag.axis: Drag.XAxis
                preventStealing: true
                cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            }

            states: State {
                when: handle.drag.active
                ParentChange { target: box; parent: row }
                PropertyChanges { target: box; z: 10; opacity: 0.9 }
            }
        }
    }
}
