import QtQuick
import QtQuick.Controls
import Vantrel

// One column of the status board: its title and a box of cards that takes cards dragged from
// the other columns. A drop on the column that holds the card is refused.
Column {
    id: column

    property string title
    // The column's index on the board (its list), and the cards it shows.
    property int columnIndex: 0
    property var cardList: []
    // Where a dragged card is drawn while it follows the pointer (above every column).
    property Item dragLayer: null
    property real windowHeight: Window.height

    // The card at this index takes the keyboard focus when it is made (after a move by keys).
    property int focusIndex: -1

    // A card of another column was dropped here.
    signal cardDropped(int from, int index)
    // Ctrl+Left or Ctrl+Right on a card of this column: move it to the column `step` away.
    signal cardMoveRequested(int index, int step)

    spacing: 8

    Text {
        textFormat: Text.PlainText
        text: column.title
        color: "white"
        font.pixelSize: 18
    }

    Rectangle {
        id: box
        objectName: "kanbanBox"
        width: 240
        height: Math.max(0, column.windowHeight - 240)
        radius: 10
        color: drop.containsDrag ? Qt.lighter("#0D47A1", 1.25) : "#0D47A1"

        DropArea {
            id: drop
            objectName: "kanbanDrop"
            anchors.fill: parent
            keys: ["vantrel/status-card"]
            onEntered: (drag) => {
                if (drag.source && drag.source.ownerList === column.columnIndex)
                    drag.accepted = false
            }
            // The card released over this box (its Drag.target): a card of another column moves here.
            function take(card) {
                if (!card || card.ownerList === column.columnIndex)
                    return
                // After the drag has ended: the move rebuilds the columns and their cards.
                const from = card.ownerList, index = card.cardIndex
                Qt.callLater(() => column.cardDropped(from, index))
            }
        }

        ListView {
            objectName: "kanbanList"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: 8
            width: 225
            height: Math.max(0, column.windowHeight - 260)
            clip: true
            spacing: 8
            model: column.cardList
            interactive: contentHeight > height

            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                width: 225
                height: 120
                activeFocusOnTab: true
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.name + ", " + modelData.carMake + ", " + column.title
                // Later: the board is shown again once the move is published.
                Component.onCompleted: if (index === column.focusIndex) Qt.callLater(() => slot.forceActiveFocus())
                Keys.onPressed: (event) => {
                    if (!(event.modifiers & Qt.ControlModifier) || (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right))
                        return
                    column.cardMoveRequested(index, event.key === Qt.Key_Left ? -1 : 1)
                    event.accepted = true
                }

                // The keyboard's card.
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: 12
                    color: "transparent"
                    border.color: MyColors.accentColor
                    border.width: 2
                    visible: slot.activeFocus
                    z: 2
                }

                // The card's place while it is dragged away.
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "#E0E0E0"
                    opacity: 0.5
                    visible: handle.drag.active
                }

                Draggable_custom_card {
                    id: card
                    objectName: "card:" + slot.modelData.name
                    readonly property int cardIndex: slot.index
                    status: slot.modelData.status
                    name: slot.modelData.name
                    carMake: slot.modelData.carMake
                    distance: slot.modelData.distance
                    ownerList: slot.modelData.ownerList

                    Drag.active: handle.drag.active
                    Drag.keys: ["vantrel/status-card"]
                    Drag.source: card
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    states: State {
                        when: handle.drag.active
                        ParentChange { target: card; parent: column.dragLayer ? column.dragLayer : slot }
                    }
                }

                MouseArea {
                    id: handle
                    anchors.fill: parent
                    cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    drag.target: card
                    onReleased: {
                        const target = card.Drag.target
                        if (target && typeof target.take === "function")
                            target.take(card)
                        // Back to its place: a move rebuilds the columns from the holder.
                        card.x = 0
                        card.y = 0
                    }
                }
            }
        }
    }
}
