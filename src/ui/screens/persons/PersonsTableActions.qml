import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The row above the persons table: "New person" on the left, the filter button at the far end.
// `selectedFilters` is the screen's filter in force; the filter button shows how many units it
// holds.
RowLayout {
    id: root

    property FilterSelection selectedFilters: null

    signal newPersonRequested()
    signal importRequested()
    signal filterRequested()

    spacing: 12

    ConfirmButton {
        objectName: "newPersonButton"
        title: "New person"
        onTap: root.newPersonRequested()
    }

    ImportTextButton {
        objectName: "importPersonsButton"
        text: "Import persons"
        onClicked: root.importRequested()
    }

    Item { Layout.fillWidth: true }

    Text {
        objectName: "personsFilterCount"
        visible: root.selectedFilters !== null && root.selectedFilters.count > 0
        textFormat: Text.PlainText
        text: root.selectedFilters ? root.selectedFilters.count + (root.selectedFilters.count === 1 ? " unit" : " units") : ""
        color: MyColors.cardTextColor
        font.pixelSize: 14
    }

    ToolButton {
        id: filterButton
        objectName: "personsFilterButton"
        // Tab reaches it; a click leaves the keyboard where it was (Space after the sheet
        // closes must not open it again).
        focusPolicy: Qt.TabFocus
        Accessible.name: "Filter"
        ToolTip.visible: hovered
        ToolTip.text: "Filter by unit"
        icon.source: Qt.resolvedUrl("../../widgets/icons/filter_list.svg")
        icon.color: root.selectedFilters && root.selectedFilters.count > 0 ? MyColors.accentColor : MyColors.cardTextColor
        onClicked: root.filterRequested()
        Keys.onReturnPressed: root.filterRequested()
        Keys.onEnterPressed: root.filterRequested()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
