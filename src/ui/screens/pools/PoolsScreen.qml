import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// "/pools": the pools of the working tenant in a one-column grid. "New pool" opens the pool
// dialog; a select in the grid makes a pool the holder's selected one; a double click opens the
// dialog to rename or delete it; the filter icon opens the side sheet with one chip per pool.
// Every loaded state builds a new grid (no current row, no chosen chips).
FocusScope {
    id: screen
    objectName: "poolsScreen"

    readonly property alias cubit: poolsCubit
    // The loaded item's own properties are known only once it is made.
    readonly property Item grid: gridLoader.item ? gridLoader.item.grid : null // qmllint disable type

    function openDialog(action, pool) {
        VtlConsole.developer("Started creating pool")
        Util.showMyDialog(poolDialog, screen, false, { action: action, pool: pool || null })
    }

    // The grid's Delete key: one delete at a time, a refused one told.
    ScreenChange {
        id: deletion
        screen: screen
    }

    PoolsCubit {
        id: poolsCubit
        objectName: "poolsCubit"
        onStateChanged: {
            VtlConsole.info(stateName)
            if (status === CubitBase.Loaded) {
                // A fresh grid for every loaded state.
                gridLoader.active = false
                gridLoader.active = true
            }
        }
    }

    Component.onCompleted: poolsCubit.startGetDataFromApi()

    Component {
        id: poolDialog
        PoolDialog { cubit: poolsCubit }
    }

    MyCircularProgressIndicator {
        objectName: "poolsLoading"
        anchors.centerIn: parent
        visible: poolsCubit.status === CubitBase.Loading
    }

    VtlErrorWidget {
        objectName: "poolsError"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: poolsCubit.status === CubitBase.Error
        message: "Error"
    }

    Loader {
        id: gridLoader
        anchors.fill: parent
        active: false
        visible: poolsCubit.status === CubitBase.Loaded
        focus: true
        sourceComponent: Item {
            id: poolsGrid
            objectName: "poolsGrid"
            readonly property alias grid: grid
            // The chips chosen in this grid's side sheet.
            readonly property FilterSelection selectedFilters: FilterSelection {}

            function showSideSheet() {
                Util.rightSideBarDialog(screen, filterSheet)
            }

            Component {
                id: filterSheet
                PoolsFilterSheet {
                    pools: poolsCubit.workingPools
                    selectedFilters: poolsGrid.selectedFilters
                    onFilterRequested: (filter) => poolsCubit.filterPools(filter)
                }
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                RowLayout {
                    Layout.fillWidth: true
                    ConfirmButton {
                        objectName: "newPoolButton"
                        title: "New pool"
                        onTap: screen.openDialog("create")
                    }
                    Item { Layout.fillWidth: true }
                    ToolButton {
                        objectName: "poolsFilterButton"
                        icon.source: "../../widgets/icons/filter_list.svg"
                        icon.color: MyColors.textTitleColor
                        // Tab reaches it; a click leaves the keyboard where it was (Space
                        // after the sheet closes must not open it again).
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Filter"
                        onClicked: poolsGrid.showSideSheet()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                    }
                }

                SelectionGrid {
                    id: grid
                    objectName: "poolsGridView"
                    Layout.fillWidth: true
                    // The window's height less 140, within the room there is.
                    Layout.preferredHeight: Math.max(0, Math.min((Window.height > 0 ? Window.height : screen.height) - 140,
                                                                 screen.height - 40 - 20 - 46))
                    Layout.alignment: Qt.AlignTop
                    columnTitle: "Pool Name"
                    rows: poolsCubit.pools
                    selectedId: poolsCubit.selectedPool.id !== "" ? poolsCubit.selectedPool.id : undefined
                    focus: true
                    onSelected: (row) => {
                        if (row < 0)
                            return
                        VtlConsole.developer("Started selecting pool")
                        poolsCubit.selectPoolById(rowAt(row).id)
                    }
                    onDoubleClicked: (row) => screen.openDialog("update", rowAt(row))
                    // As the dialog's delete icon does.
                    onDeleteRequested: (row) => deletion.run(() => {
                        VtlConsole.developer("Started deleting pool")
                        return poolsCubit.startDeletePool(rowAt(row).id)
                    })
                }

                Item { Layout.fillHeight: true }
            }

            Component.onCompleted: if (Util.openCount === 0) grid.forceActiveFocus()
        }
    }
}
