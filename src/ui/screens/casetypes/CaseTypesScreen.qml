import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// "/casetypes": the case types of the working tenant in the sortable table. "New Case Type" opens
// the dialog in create mode; a click on a row (or Enter on it) opens it to rename or delete that
// case type. A sort lasts until the next load, which brings back the service's order.
FocusScope {
    id: screen
    objectName: "caseTypesScreen"

    readonly property alias cubit: caseTypesCubit
    readonly property Item table: content.item ? content.item.table : null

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
        visible: caseTypesCubit.phase === "loading"
    }

    VtlErrorWidget {
        objectName: "caseTypesError"
        anchors.centerIn: parent
        width: parent.width - 40
        visible: caseTypesCubit.phase === "error"
        message: "Something went wrong, please try again"
    }

    Loader {
        id: content
        anchors.fill: parent
        active: caseTypesCubit.phase === "loaded"
        focus: true
        sourceComponent: VtlContainer {
            id: container
            readonly property alias table: table
            // The loaded list in the table's order.
            property var caseTypes: caseTypesCubit.caseTypes.slice()

            function onSort(columnIndex, ascending) {
                if (columnIndex === 0)
                    caseTypes = caseTypes.slice().sort((a, b) => VtlTableSort.compareString(ascending, a.name, b.name))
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
                rows: container.caseTypes.map(type => [type.name])
                onSort: (columnIndex, ascending) => container.onSort(columnIndex, ascending)
                onCellClicked: (row, column) => screen.openDialog("update", container.caseTypes[row])
            }
        }
    }
}
