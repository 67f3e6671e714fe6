import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The row above the vehicle table: "New vehicle" at the start, the filter button at the end.
RowLayout {
    id: root

    signal createRequested()
    signal importRequested()
    signal filterRequested()

    spacing: 10

    ConfirmButton {
        objectName: "newVehicleButton"
        title: "New vehicle"
        onTap: root.createRequested()
    }

    ImportTextButton {
        objectName: "importVehiclesButton"
        text: "Import vehicles"
        onClicked: root.importRequested()
    }

    Item { Layout.fillWidth: true }

    ToolButton {
        objectName: "vehiclesFilterIcon"
        icon.source: "qrc:/Vantrel/ui/widgets/icons/filter_list.svg"
        icon.color: MyColors.accentColor
        // Tab reaches it; a click leaves the keyboard where it was (Space after the sheet
        // closes must not open it again).
        focusPolicy: Qt.TabFocus
        Accessible.name: "Filter"
        ToolTip.visible: hovered
        ToolTip.text: "Filter"
        onClicked: root.filterRequested()
        Keys.onReturnPressed: root.filterRequested()
        Keys.onEnterPressed: root.filterRequested()
    }
}
