import QtQuick
import QtQuick.Controls
import Vantrel

// "/home": indicator cards, the analytics chart and the activity calendar, all sample data. The
// items can be reordered by dragging; their order starts afresh with each new dashboard. Above
// 800 the calendar stands at the right; at 800 or less it is the last item of the list.
Item {
    id: screen
    objectName: "dashboardScreen"

    readonly property bool wide: width > 800
    readonly property alias dashboardItems: items

    // kind: "kpis", "graph" or "calendar"; height: a number, or -1 for the content's own height.
    ListModel {
        id: items
        objectName: "dashboardItems"
        ListElement { kind: "kpis"; itemHeight: 230 }
        ListElement { kind: "graph"; itemHeight: -1 }
    }

    function calendarIsBeingShowed() {
        for (let i = 0; i < items.count; ++i)
            if (items.get(i).kind === "calendar")
                return true
        return false
    }
    function placeCalendar() {
        if (wide) {
            for (let i = items.count - 1; i >= 0; --i)
                if (items.get(i).kind === "calendar")
                    items.remove(i)
        } else if (!calendarIsBeingShowed()) {
            items.append({ kind: "calendar", itemHeight: 900 })
        }
    }
    onWideChanged: placeCalendar()
    Component.onCompleted: placeCalendar()

    // A tap that no control takes leaves the focused field.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => { screen.forceActiveFocus(); mouse.accepted = false }
    }

    ListView {
        id: list
        objectName: "dashboardList"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: screen.wide ? parent.width * 4 / 5 : parent.width
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: items
        ScrollBar.vertical: ScrollBar {}

        delegate: DropArea {
            id: slot
            required property int index
            required property string kind
            required property real itemHeight

            width: list.width
            height: box.height + 50
            keys: ["vantrel/dashboard-item"]
            onEntered: (drag) => {
                if (drag.source && drag.source.modelIndex !== slot.index)
                    items.move(drag.source.modelIndex, slot.index, 1)
            }

            Rectangle {
                id: box
                objectName: "dashboardItem:" + slot.kind
                readonly property int modelIndex: slot.index
                x: 16
                width: slot.width - 16
                height: slot.itemHeight >= 0 ? slot.itemHeight : loader.implicitHeight
                color: MyColors.backgroundColor
                // Ctrl+Up and Ctrl+Down move the focused item as a drag would.
                activeFocusOnTab: true
                border.width: activeFocus ? 1 : 0
                border.color: MyColors.accentColor
                Accessible.role: Accessible.ListItem
                Accessible.name: slot.kind === "kpis" ? "Indicators" : slot.kind === "graph" ? "Analytics" : "Activities"
                Keys.onPressed: (event) => {
                    if (!(event.modifiers & Qt.ControlModifier) || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down))
                        return
                    // At either end the key does nothing (and does not reach the list).
                    event.accepted = true
                    const to = event.key === Qt.Key_Up ? slot.index - 1 : slot.index + 1
                    if (to < 0 || to >= items.count)
                        return
                    items.move(slot.index, to, 1)
                    list.positionViewAtIndex(to, ListView.Contain)
                    // The list takes the focus back from the moved delegate: give it back.
                    box.forceActiveFocus()
                }
                readonly property bool dragged: handle.drag.active || anywhere.active
                Drag.active: dragged
                Drag.keys: ["vantrel/dashboard-item"]
                Drag.source: box
                Drag.hotSpot.x: 40
                Drag.hotSpot.y: 20

                // Pressing anywhere that no control takes and dragging moves the item at once.
                MouseArea {
                    id: handle
                    anchors.fill: parent
                    drag.target: box
                    drag.axis: Drag.YAxis
                    preventStealing: true
                }

                Loader {
                    id: loader
                    anchors.centerIn: parent
                    width: slot.kind === "calendar" ? box.width : Math.min(box.width, implicitWidth)
                    height: slot.itemHeight >= 0 ? box.height : implicitHeight
                    sourceComponent: slot.kind === "kpis" ? kpisItem : slot.kind === "graph" ? graphItem : calendarItem
                }

                // A press anywhere on the item, also on its content, and an upward or downward drag
                // move it: the handler only watches until the pointer moves vertically, so taps and
                // sideways drags stay with the content. On the indicator row a drag moves the card
                // under it, and a drag on the calendar scrolls it: those move by their margins and
                // by keys.
                Item {
                    anchors.fill: parent
                    z: 1
                    DragHandler {
                        id: anywhere
                        enabled: slot.kind === "graph"
                        target: box
                        xAxis.enabled: false
                    }
                }

                states: State {
                    when: box.dragged
                    ParentChange { target: box; parent: list }
                    PropertyChanges { target: box; z: 10; opacity: 0.9 }
                }
            }
        }
    }

    Loader {
        objectName: "sideCalendar"
        active: screen.wide
        anchors.left: list.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        sourceComponent: CalendarCard { title: "Activities" }
    }

    Component {
        id: kpisItem
        ListKpiCards { cards: KpiCards.kpiCards }
    }
    Component {
        id: graphItem
        // The card keeps its width; a narrower list scrolls it sideways.
        Flickable {
            implicitWidth: 1130
            implicitHeight: 376 + (contentWidth > width ? 12 : 0)
            contentWidth: 1130
            contentHeight: 376
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
            GraphCard {
                title: "Analytics"
                availableWidth: screen.width
                options: [{ label: "Expenses 2021", value: 2021 }, { label: "Expenses 2020", value: 2020 },
                          { label: "Expenses 2019", value: 2019 }]
            }
        }
    }
    Component {
        id: calendarItem
        CalendarCard { title: "Activities" }
    }
}
