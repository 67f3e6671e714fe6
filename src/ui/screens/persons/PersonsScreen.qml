import QtQuick
import QtQuick.Layouts
import Vantrel

// The route "/persons": the working tenant's persons in a sortable table, "New person", a row tap
// to edit, and the unit chips of the side sheet to filter by. Its own PersonsCubit loads at once
// and lives as long as the screen; the dialogs and the sheet use the same holder.
Item {
    id: screen
    objectName: "personsScreen"

    readonly property alias personsCubit: cubit
    // The units of the filter in force, kept while the screen lives: what the actions row shows
    // and what each opening of the side sheet starts from.
    readonly property alias selectedFilters: applied
    // The chips of the open side sheet; they become the filter only through its button, so a
    // sheet closed with Escape leaves the filter as it was.
    readonly property alias sheetFilters: chosen

    function openPersonDialog(action, person) {
        return Util.showMyDialog(personDialog, screen, false,
                                 { personsCubit: cubit, action: action, person: person || null })
    }

    function copyFilters(from, to) {
        to.clear()
        for (const filter of from.filters)
            to.setSelected(filter, true)
    }

    function showSideSheet() {
        copyFilters(applied, chosen)
        Util.rightSideBarDialog(screen, [unitChips, filterButton])
    }

    function unitFilters() {
        return Array.from(cubit.orgUnits, u => ({ label: u.name, value: u.id, filterName: "OrgUnitId",
                                          selected: chosen.containsValue("OrgUnitId", u.id) }))
    }

    PersonsCubit { id: cubit; objectName: "personsCubit" }
    FilterSelection { id: chosen; objectName: "personsFilterSelection" }
    FilterSelection { id: applied; objectName: "personsAppliedFilters" }

    Component.onCompleted: cubit.startLoad()

    Component {
        id: personDialog
        PersonDialog {}
    }

    function openImportDialog() {
        return Util.showMyDialog(importDialog, screen, true)
    }
    Component {
        id: importDialog
        BulkImportDialog {
            title: "Import Persons"
            importScreen: BulkImportDialogState.Persons
            importer: cubit
            importOperation: "startImport"
        }
    }
    Component {
        id: unitChips
        FilterGroupContainer {
            objectName: "personsUnitChips"
            Layout.fillWidth: true
            selectedFilters: chosen
            group: ({ title: "Org. Unit", filters: screen.unitFilters() })
        }
    }
    Component {
        id: filterButton
        ConfirmButton {
            objectName: "personsApplyFilterButton"
            title: MyLocalization.filterLabel.toUpperCase()
            onTap: {
                Util.pop(screen)
                screen.copyFilters(chosen, applied)
                cubit.startFilter(applied.generateFiltersString())
            }
        }
    }

    MyCircularProgressIndicator {
        objectName: "personsLoading"
        anchors.centerIn: parent
        visible: cubit.status === CubitBase.Loading
    }

    VtlErrorWidget {
        objectName: "personsError"
        anchors.fill: parent
        anchors.margins: 40
        visible: cubit.status === CubitBase.Error
        message: "Something went wrong, please try again"
    }

    VtlContainer {
        objectName: "personsCard"
        anchors.fill: parent
        visible: cubit.status === CubitBase.Loaded

        PersonsTableActions {
            Layout.fillWidth: true
            selectedFilters: applied
            onNewPersonRequested: screen.openPersonDialog("create")
            onImportRequested: screen.openImportDialog()
            onFilterRequested: screen.showSideSheet()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: MyColors.cardBorderColor
        }

        PersonsDataTable {
            id: table
            objectName: "personsDataTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            persons: cubit.persons
            onPersonTapped: (person) => screen.openPersonDialog("update", person)
        }
    }
}
