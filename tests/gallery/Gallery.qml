import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// Every shared control and dialog frame on one page, in the dark palette. With openDialogs set,
// it opens a dialog over another one and the filter side sheet, for a picture of the surfaces.
Rectangle {
    id: gallery

    property bool openDialogs: false
    property var tableRows: [
        ["Ada", "Lovelace", "ada@example.com", 36, "Engineering"],
        ["bob", "Baker", "bob@example.com", 7, "Fleet"],
        ["Chloe", "Zhang", "chloe@example.com", 120, "Sales"],
        ["Dev", "Patel", "dev@example.com", 9, "Fleet"],
        ["Émile", "Roux", "emile@example.com", 54, "Operations"]
    ]
    readonly property var numberColumns: [3]
    property alias table: table
    property alias selection: selection

    width: 1400
    height: 900
    color: MyColors.backgroundColor
    Material.theme: Material.Dark
    Material.accent: MyColors.accentColor

    FilterSelection {
        id: selection
        Component.onCompleted: {
            setSelected({ label: "Van", value: 3, filterName: "VehicleTypeId" }, true)
            setSelected({ label: "Berlin", value: "ou-1", filterName: "OrgUnitId" }, true)
        }
    }

    function sortTable(column, ascending) {
        tableRows = VtlTableSort.sortRows(tableRows, column, ascending,
                                          numberColumns.indexOf(column) >= 0 ? VtlTableSort.Number : VtlTableSort.Text)
    }

    Component {
        id: innerDialog
        VtlDialogWrapper {
            Text { text: "A dialog opened from a dialog"; color: "white"; font.pixelSize: 16 }
            ConfirmButton { title: "Close all"; onTap: Util.dismissDialog(gallery) }
        }
    }
    Component {
        id: outerDialog
        VtlDialogWrapper {
            Text { text: MyLocalization.newCase; color: "white"; font.pixelSize: 18; font.bold: true }
            MyTextFormField { label: MyLocalization.description; text: "Brake check" }
        }
    }
    Component {
        id: sheetContent
        FilterGroupContainer {
            Layout.fillWidth: true
            selectedFilters: selection
            group: ({ title: "Org. Unit", filters: [
                { label: "Berlin", value: "ou-1", filterName: "OrgUnitId", selected: true },
                { label: "Hamburg", value: "ou-2", filterName: "OrgUnitId", selected: false },
                { label: "München", value: "ou-3", filterName: "OrgUnitId", selected: false } ] })
        }
    }
    Component {
        id: sheetButton
        ConfirmButton { title: MyLocalization.filterLabel.toUpperCase(); onTap: Util.pop(gallery) }
    }

    // Opened once the gallery is in its window and has its size.
    Timer {
        running: gallery.openDialogs && gallery.Window.window !== null
        interval: 200
        onTriggered: {
            Util.showMyDialog(outerDialog, gallery, false)
            Util.showMyDialog(innerDialog, gallery)
            Util.rightSideBarDialog(gallery, [sheetContent, sheetButton])
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: page.implicitHeight + 40
        clip: true

        GridLayout {
            id: page
            x: 24
            y: 20
            width: gallery.width - 48
            columns: 3
            columnSpacing: 24
            rowSpacing: 18

            // Buttons
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 400
                spacing: 12
                Text { text: "Buttons"; color: MyColors.textTitleColor; font.pixelSize: 18; font.bold: true }
                RowLayout {
                    spacing: 10
                    ConfirmButton { title: "Confirm" }
                    ConfirmButton { title: "Disabled"; isEnabled: false }
                }
                RowLayout {
                    spacing: 10
                    CancelButton { title: "Cancel" }
                    DeleteButton { title: "Delete" }
                }
                ConfirmButton { title: "Full width"; fullWidth: true }

                Text { text: "Dropdowns"; color: MyColors.textTitleColor; font.pixelSize: 18; font.bold: true; Layout.topMargin: 8 }
                RowLayout {
                    spacing: 12
                    DropDownMenu {
                        options: [{ label: "Week", value: 1 }, { label: "Month", value: 2 }, { label: "Year", value: 3 }]
                        value: 2
                    }
                    DropDownMenu { options: [] }
                }
                MyDropDownFormField {
                    label: "Org. Unit"
                    items: [{ name: "Berlin" }, { name: "Hamburg" }]
                    textRole: "name"
                    valueRole: "name"
                    value: ({ name: "Hamburg" })
                }

                Text { text: "Loading"; color: MyColors.textTitleColor; font.pixelSize: 18; font.bold: true; Layout.topMargin: 8 }
                RowLayout {
                    spacing: 24
                    MyCircularProgressIndicator {}
                    MySimpleCircularProgressIndicator {}
                }
            }

            // Fields
            ColumnLayout {
                id: form
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 400
                spacing: 14
                Text { text: "Fields"; color: MyColors.textTitleColor; font.pixelSize: 18; font.bold: true }
                MyTextFormField { label: MyLocalization.email; text: "not-an-email"; validator: MyFieldValidations.validateEmail; Component.onCompleted: validate() }
                MyTextFormField { label: MyLocalization.password; text: "secret"; isPassword: true }
                MyTextFormField { label: MyLocalization.mileage; validator: MyFieldValidations.validateIsNumber; keyboardType: Qt.ImhFormattedNumbersOnly }
                MyTextFormField { label: MyLocalization.name; text: "Focused field"; autofocus: true }
            }

            // Dialog frames, shown in place
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 14
                Text { text: "Dialog frames"; color: MyColors.textTitleColor; font.pixelSize: 18; font.bold: true }
                ConfirmAlert {
                    message: "Delete Sprinter B-VT 204?"
                    Layout.preferredWidth: implicitWidth
                }
                VantrelDialog {
                    title: MyLocalization.genericErrorMessage
                    message: "Organization name can not be empty"
                }
                VtlDialogWrapper {
                    maxWidth: 400
                    Text { text: "VtlDialogWrapper"; color: "white"; font.pixelSize: 16; font.bold: true }
                    Text {
                        Layout.fillWidth: true
                        text: "Its card keeps to the width it is given and wraps long texts over several lines."
                        color: MyColors.cardTextColor; font.pixelSize: 14; wrapMode: Text.Wrap
                    }
                }
            }

            // Table and chips
            VtlContainer {
                Layout.columnSpan: 2
                Layout.fillWidth: true
                Layout.preferredHeight: 370
                Layout.leftMargin: -20
                VtlDataTable {
                    id: table
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    columns: ["First Name", "Second Name", "Email", "Trips", "Org. Unit"]
                    rows: gallery.tableRows
                    onSort: (column, ascending) => gallery.sortTable(column, ascending)
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 16
                Text { text: "Filter chips"; color: MyColors.textTitleColor; font.pixelSize: 18; font.bold: true }
                FilterGroupContainer {
                    Layout.fillWidth: true
                    selectedFilters: selection
                    group: ({ title: "Vehicle Type", filters: [
                        { label: "Van", value: 3, filterName: "VehicleTypeId", selected: true },
                        { label: "Truck", value: 4, filterName: "VehicleTypeId", selected: false },
                        { label: "Car", value: 5, filterName: "VehicleTypeId", selected: false } ] })
                }
                Text {
                    Layout.fillWidth: true
                    text: "Query: " + (selection.count, selection.generateFiltersString())
                    color: MyColors.cardTextColor
                    font.pixelSize: 12
                    wrapMode: Text.WrapAnywhere
                }
                VtlErrorWidget { Layout.fillWidth: true; message: "Something went wrong, please try again" }
            }
        }
    }
}
