import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// "/casetypes": the case types of the working tenant in the sortable table. "New Case Type" opens
// the dialog in create mode; a click on a row (or Enter on it) opens it to rename or delete that
// case type. Once the user sorts, each reload of the screen is shown sorted the same way (the
// table's arrow stays true); until then the rows are in the service's order.
FocusScope {
    id: screen
    objectName: "caseTypesScreen"

    readonly property alias cubit: caseTypesCubit
    // The loaded item's own properties are known only once it is made.
    readonly property Item table: content.item ? content.item.table : null // qmllint disable type

    // The user's sort, kept across the tables that every load makes.
    property bool _sortChosen: false
    property bool _sortAscending: true

    function _inOrder(list) {
        return _sortChosen ? list.slice().sort((a, b) => VtlTableSort.compareString(_sortAscending, a.name, b.name))
                           : list.slice()
    }

    function openDialog(action, caseType) {
        Util.showMyDialog(caseTypeDialog, screen, false, { action: action, caseType: caseType || null })
    }

    CasesTypeCubit {
        id: caseTypesCubit
        objectName: "caseTypesCubit"
    }

    Component.onCompleted: caseTypesCubit.startGetDataFromApi()

    Component {
        id: caseTypeDialog
        CaseTypeDialog { cubit: caseTypesCubit }
    }

    MyCircularProgressIndicator {
        objectName: "caseTypesLoading"
        anchors.centerIn: parent
        visible: caseTypesCubit.status === CubitBase.Loading
    }

    VtlErrorWidget {
        objectName: "caseTypesError"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: caseTypesCubit.status === CubitBase.Error
        message: "Something went wrong, please try again"
    }

    Loader {
        id: content
        anchors.fill: parent
        active: caseTypesCubit.status === CubitBase.Loaded
        focus: true
        sourceComponent: VtlContainer {
            id: container
            readonly property alias table: table
            // The loaded list in the table's order.
            property var caseTypes: screen._inOrder(caseTypesCubit.caseTypes)

            function onSort(columnIndex, ascending) {
                // caseTypes follows the screen's sort.
                if (columnIndex !== 0)
                    return
                screen._sortAscending = ascending
                screen._sortChosen = true
            }

            RowLayout {
                objectName: "caseTypesTableActions"
                Layout.fillWidth: true
                ConfirmButton {
                    objectName: "newCaseTypeButton"
                    title: MyLocalization.newCaseType
                    // The whole caption, also where it is longer than the usual button.
                    implicitWidth: Math.max(141, implicitContentWidth + leftPadding + rightPadding + 16)
                    onTap: screen.openDialog("create")
                }
                Item { Layout.fillWidth: true }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: "#33FFFFFF"
            }

            VtlDataTable {
                id: table
                objectName: "caseTypesTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                columns: ["Name"]
                sortChosen: screen._sortChosen
                sortAscending: screen._sortAscending
                rows: container.caseTypes.map(type => [type.name])
                onSort: (columnIndex, ascending) => container.onSort(columnIndex, ascending)
                onCellClicked: (row, column) => screen.openDialog("update", container.caseTypes[row])
            }
        }
    }
}
