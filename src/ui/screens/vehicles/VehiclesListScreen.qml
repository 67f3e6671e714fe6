import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// "/vehicleslist": the working tenant's vehicles in a sortable table, with "New vehicle", the
// filter side sheet and the vehicle dialog (a row tap). Makes its own VehiclesCubit, which loads
// at once and lives as long as the screen; so does the selection of the filter sheet.
Item {
    id: screen
    objectName: "vehiclesListScreen"

    readonly property alias vehiclesCubit: cubit
    readonly property alias selectedFilters: selection
    readonly property alias tableModel: vehicleRows

    VehiclesCubit { id: cubit; objectName: "vehiclesCubit" }
    FilterSelection { id: selection }
    // The table's own copy of the loaded list, sorted there.
    VehiclesTableModel { id: vehicleRows; vehiclesCubit: cubit }

    function openVehicleDialog(action, vehicleId) {
        return Util.showMyDialog(vehicleDialog, screen, false,
                                 { action: action, vehicleId: vehicleId || "", vehiclesCubit: cubit })
    }

    // The chip groups of the open side sheet, made from the loaded lookups when it opens.
    property var sheetGroups: []

    function filterGroup(title, records, filterName) {
        return { title: title, filters: records.map(record => ({
            label: record.name, value: record.id, filterName: filterName,
            selected: selection.containsValue(filterName, record.id) })) }
    }

    function showVehiclesListSideSheet() {
        sheetGroups = [filterGroup("Vehicle Type", cubit.vehicleTypes, "VehicleTypeId"),
                       filterGroup("Pool", cubit.pools, "PoolId"),
                       filterGroup("General Stats", cubit.generalStatuses, "GeneralStatusId")]
        return Util.rightSideBarDialog(screen, [vehicleTypeChips, poolChips, statusChips, filterButton])
    }

    Component {
        id: vehicleTypeChips
        FilterGroupContainer { objectName: "vehicleTypeChips"; Layout.fillWidth: true; group: screen.sheetGroups[0]; selectedFilters: selection }
    }
    Component {
        id: poolChips
        FilterGroupContainer { objectName: "poolChips"; Layout.fillWidth: true; group: screen.sheetGroups[1]; selectedFilters: selection }
    }
    Component {
        id: statusChips
        FilterGroupContainer { objectName: "generalStatusChips"; Layout.fillWidth: true; group: screen.sheetGroups[2]; selectedFilters: selection }
    }
    Component {
        id: filterButton
        VehiclesListFilterButton {
            onTap: {
                Util.pop(screen)
                cubit.startFilterVehiclesList(selection.generateFiltersString())
            }
        }
    }

    Component {
        id: vehicleDialog
        // A refused delete leaves the list as it was and tells why, once the dialog has closed.
        VehicleDialog {
            onDeleteRefused: (text) => Qt.callLater(() => Util.showErrorDialog(screen, text,
                                                                                MyLocalization.genericErrorMessage))
        }
    }

    function openImportDialog() {
        return Util.showMyDialog(importDialog, screen, true)
    }
    Component {
        id: importDialog
        BulkImportDialog {
            title: "Import Vehicles"
            importScreen: BulkImportDialogState.Vehicles
            importer: cubit
            importOperation: "startImportVehicle"
        }
    }

    // The table is made with the first list and kept (hidden while another state shows), so that
    // its columns, its sort and the user's place in it outlive the reloads after each change.
    property bool _listShown: false
    Connections {
        target: cubit
        function onStateChanged() {
            if (cubit.status === CubitBase.Loaded)
                screen._listShown = true
        }
    }
    Loader {
        anchors.fill: parent
        active: screen._listShown
        visible: cubit.status === CubitBase.Loaded
        sourceComponent: loadedView
    }
    Loader {
        anchors.fill: parent
        sourceComponent: cubit.status === CubitBase.Loading ? loadingView
                       : cubit.status === CubitBase.Error ? errorView : null
    }

    Component {
        id: loadedView
        VtlContainer {
            objectName: "vehiclesListCard"
            VehiclesListTableActions {
                Layout.fillWidth: true
                onCreateRequested: screen.openVehicleDialog("create")
                onImportRequested: screen.openImportDialog()
                onFilterRequested: screen.showVehiclesListSideSheet()
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: MyColors.cardBorderColor
            }
            VehiclesListDataTable {
                objectName: "vehiclesTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: vehicleRows
                onRowTapped: (vehicleId) => screen.openVehicleDialog("update", vehicleId)
            }
        }
    }
    Component {
        id: loadingView
        Item {
            MyCircularProgressIndicator { anchors.centerIn: parent }
        }
    }
    Component {
        id: errorView
        VtlErrorWidget {
            objectName: "vehiclesListError"
            message: "Something went wrong, please try again"
        }
    }
}
