import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// "/vehicletypes": the vehicle types of the working tenant in a one-column grid. "New type" opens
// the dialog; a select in the grid makes a type the holder's selected one, and "Delete type" acts
// on that type (not on the current row); a double click opens the dialog to rename it.
FocusScope {
    id: screen
    objectName: "vehicleTypesScreen"

    readonly property alias cubit: typesCubit
    // The loaded item's own properties are known only once it is made.
    readonly property Item grid: gridLoader.item ? gridLoader.item.grid : null // qmllint disable type
    readonly property bool deleting: deletion.running

    // Deletes the selected type, once at a time; without one nothing is sent and nothing is told.
    function deleteSelected() {
        deletion.run(() => {
            VtlConsole.developer("Started deleting vehicletype")
            const selected = typesCubit.selectedVehicleType.id !== 0
            const request = typesCubit.startDeleteVehicleType()
            return selected ? request : null
        })
    }

    function openDialog(action, vehicleType) {
        VtlConsole.developer("Started creating vehicletype")
        Util.showMyDialog(typeDialog, screen, false, { action: action, vehicleType: vehicleType || null })
    }

    VehicleTypesCubit {
        id: typesCubit
        objectName: "vehicleTypesCubit"
        onStateChanged: {
            if (status === CubitBase.Loaded) {
                gridLoader.active = false
                gridLoader.active = true
            }
        }
    }

    Component.onCompleted: typesCubit.startGetDataFromApi()

    ScreenChange {
        id: deletion
        screen: screen
    }

    Component {
        id: typeDialog
        VehicleTypeDialog { cubit: typesCubit }
    }

    MyCircularProgressIndicator {
        objectName: "vehicleTypesLoading"
        anchors.centerIn: parent
        visible: typesCubit.status === CubitBase.Loading
    }

    VtlErrorWidget {
        objectName: "vehicleTypesError"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: typesCubit.status === CubitBase.Error
        message: "Error"
    }

    Loader {
        id: gridLoader
        anchors.fill: parent
        active: false
        visible: typesCubit.status === CubitBase.Loaded
        focus: true
        sourceComponent: Item {
            readonly property alias grid: grid

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 16
                    ConfirmButton {
                        objectName: "newTypeButton"
                        title: "New type"
                        onTap: screen.openDialog("create")
                    }
                    CancelButton {
                        objectName: "deleteTypeButton"
                        title: "Delete type"
                        // It acts on the selected type: inert while there is none.
                        enabled: typesCubit.selectedVehicleType.id !== 0 && !screen.deleting
                        opacity: enabled ? 1 : 0.5
                        onTap: screen.deleteSelected()
                    }
                }

                SelectionGrid {
                    id: grid
                    objectName: "vehicleTypesGridView"
                    Layout.fillWidth: true
                    // The window's height less 267, within the room there is.
                    Layout.preferredHeight: Math.max(0, Math.min((Window.height > 0 ? Window.height : screen.height) - 267,
                                                                 screen.height - 40 - 20 - 46))
                    Layout.alignment: Qt.AlignTop
                    columnTitle: "Vehicle Type Name"
                    rows: typesCubit.vehicleTypes
                    selectedId: typesCubit.selectedVehicleType.id !== 0 ? typesCubit.selectedVehicleType.id : undefined
                    focus: true
                    onSelected: (row) => {
                        if (row < 0)
                            return
                        VtlConsole.developer("Started selecting vehicletype")
                        typesCubit.selectVehicleTypeById(rowAt(row).id)
                    }
                    onDoubleClicked: (row) => screen.openDialog("update", rowAt(row))
                    // The current row is selected and deleted, as a select and "Delete type" do.
                    onDeleteRequested: (row) => {
                        if (screen.deleting)
                            return
                        typesCubit.selectVehicleTypeById(rowAt(row).id)
                        screen.deleteSelected()
                    }
                }

                Item { Layout.fillHeight: true }
            }

            Component.onCompleted: if (Util.openCount === 0) grid.forceActiveFocus()
        }
    }
}
