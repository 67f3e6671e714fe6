import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// "/vehiclestatus": the board of vehicle cards in five status columns. The board's holder shows
// built-in sample cards; cards move between columns by drag and drop.
Item {
    id: screen
    objectName: "vehicleStatusScreen"

    property GeneralSearchCubit generalSearchCubit: null
    readonly property alias vehicleStatusCubit: cubit
    readonly property real windowHeight: Window.height
    // The card moved by keys, { list, index }: it keeps the focus in its new column.
    property var focusAfterMove: null

    // The columns, left to right: key, title and the holder's list.
    readonly property var columnSpecs: [
        { key: "1", title: "Needs Attention", list: 0 },
        { key: "5", title: "Driver Unassigned", list: 1 },
        { key: "2", title: "In Maintenance", list: 2 },
        { key: "3", title: "Recently Handled", list: 3 },
        { key: "4", title: "All Vehicles", list: 4 }
    ]

    VehicleStatusCubit {
        id: cubit
        objectName: "vehicleStatusCubit"
        Component.onCompleted: mockVehicleStatus()
    }

    Connections {
        target: screen.generalSearchCubit
        enabled: cubit.status === CubitBase.Loaded || cubit.status === CubitBase.Loading
        function onStateChanged() {
            const search = screen.generalSearchCubit
            if (search.status !== GeneralSearchCubit.MakeSearch)
                return
            if (search.text.length > 0)
                cubit.searchItems()
            else
                cubit.mockVehicleStatus()
            search.searchExecuted()
        }
    }

    MyCircularProgressIndicator {
        anchors.centerIn: parent
        visible: cubit.status === CubitBase.Loading
    }

    Rectangle {
        id: panel
        objectName: "boardPanel"
        visible: cubit.status === CubitBase.Loaded
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        // The window's height minus 160, but never shorter than its columns: their title line,
        // the filter icon's row and the scroll bar would otherwise cut their boxes' bottoms.
        height: Math.max(0, screen.windowHeight - 160,
                         scroller.y + columnsRow.height + scroller.anchors.bottomMargin + 8)
        radius: 10
        color: "#2B2B41"

        ToolButton {
            id: filterButton
            objectName: "filterButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 4
            icon.source: "qrc:/Vantrel/ui/screens/vehiclestatus/icons/filter.svg"
            icon.color: MyColors.cardTextColor
            // Tab reaches it; a click leaves the keyboard where it was (Space after the sheet
            // closes must not open it again).
            focusPolicy: Qt.TabFocus
            Accessible.name: "Filter"
            onClicked: screen.openFilterSheet()
        }

        Flickable {
            id: scroller
            objectName: "boardScroller"
            anchors.top: filterButton.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            // The scroll bar has a line of its own below the columns.
            anchors.bottomMargin: scrolls ? boardScrollBar.height : 0
            clip: true
            // From 1300 the row stands; a narrower panel scrolls it sideways.
            readonly property bool scrolls: width < 1300
            contentWidth: scrolls ? 1300 : width
            contentHeight: columnsRow.height
            flickableDirection: Flickable.HorizontalFlick
            interactive: scrolls
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.horizontal: ScrollBar {
                id: boardScrollBar
                parent: panel
                x: scroller.x
                y: scroller.y + scroller.height
                width: scroller.width
                policy: scroller.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Row {
                id: columnsRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                Repeater {
                    model: screen.columnSpecs
                    delegate: CustomKanban {
                        required property var modelData
                        objectName: "kanban:" + modelData.key
                        title: modelData.title
                        columnIndex: modelData.list
                        cardList: cubit.columns.length === 5 ? cubit.columns[modelData.list] : []
                        dragLayer: boardDragLayer
                        windowHeight: screen.windowHeight
                        focusIndex: screen.focusAfterMove && screen.focusAfterMove.list === modelData.list
                                    ? screen.focusAfterMove.index : -1
                        onCardDropped: (from, index) => {
                            screen.focusAfterMove = null
                            cubit.dropOnTarget(from, columnIndex, index)
                        }
                        onCardMoveRequested: (index, step) => {
                            const to = columnIndex + step
                            if (to < 0 || to > 4)
                                return
                            screen.focusAfterMove = { list: to, index: cubit.columns[to].length }
                            cubit.dropOnTarget(columnIndex, to, index)
                        }
                    }
                }
            }
        }
    }

    // A dragged card is drawn here, above every column.
    Item {
        id: boardDragLayer
        anchors.fill: parent
        z: 10
    }

    Component {
        id: filterSheetContent
        // The groups and the button; the sheet scrolls them when the window is shorter.
        Column {
            id: sheetColumn
            width: 268
            spacing: 0
            // Chips start unchosen at every opening; the board's sample data cannot be filtered.
            FilterSelection { id: choices }
            Repeater {
                model: cubit.filterGroups
                delegate: Column {
                    required property var modelData
                    width: sheetColumn.width
                    FilterGroupContainer {
                        width: parent.width
                        group: parent.modelData
                        selectedFilters: choices
                    }
                    Item { width: 1; height: 50 }
                }
            }
            ConfirmButton {
                objectName: "filterConfirm"
                anchors.horizontalCenter: parent.horizontalCenter
                title: MyLocalization.filterLabel.toUpperCase()
                onTap: {
                    Util.pop(screen)
                    cubit.filterCards()
                }
            }
        }
    }

    function openFilterSheet() {
        Util.rightSideBarDialog(screen, filterSheetContent)
    }
}
