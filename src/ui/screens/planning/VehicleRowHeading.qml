import QtQuick
import QtQuick.Controls
import Vantrel

// The heading of one vehicle's row: its name, and below it at the right the create-case,
// create-booking and mileage-report icons. A click elsewhere on the heading asks to edit the
// vehicle. What each opens is the screen's business (the signals carry the vehicle).
Item {
    id: heading

    property var rowItem: null
    property int rowIndex: -1

    // The scrolling view the heading lies in (the chart's).
    readonly property Item viewport: viewportAbove(parent)
    function viewportAbove(item) {
        for (let node = item; node; node = node.parent) {
            if (node.contentY !== undefined && node.clip)
                return node
        }
        return null
    }

    // Whether an icon lies wholly inside the chart's view and no dialog is open: a tooltip shows
    // only then (a hovered icon that scrolled under the bar, or one below a dialog, shows none).
    // (`shift` and `row` are read so that a binding on it follows the scrolling and the row's reuse.)
    readonly property real viewShift: viewport ? viewport.contentY + viewport.height : 0
    function tipAllowed(icon, shift, row) {
        if (Util.topSurface(heading) !== null)
            return false
        if (!viewport)
            return true
        const top = icon.mapToItem(viewport, 0, 0).y
        return top >= 0 && top + icon.height <= viewport.height
    }

    signal vehicleClicked(var vehicle)
    signal createCaseClicked(var vehicle)
    signal createAssignmentClicked(var vehicle)
    signal createMileageReportClicked(var vehicle)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: heading.vehicleClicked(heading.rowItem)
    }

    Text {
        objectName: "vehicleName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        // A vehicle without a display name shows its licence plate, else its id.
        textFormat: Text.PlainText
        text: !heading.rowItem ? "" : (heading.rowItem.displayName || heading.rowItem.licencePlate || heading.rowItem.id)
        color: MyColors.cardTextColor
        font.pixelSize: 14
        elide: Text.ElideRight
        maximumLineCount: 2
        wrapMode: Text.Wrap
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        spacing: 2

        Repeater {
            model: [
                { name: "createCase", icon: "event", tip: MyLocalization.createCaseText },
                { name: "createAssignment", icon: "add", tip: MyLocalization.createNewAssignmentText },
                { name: "createMileageReport", icon: "add_road", tip: MyLocalization.createMileageReportText }
            ]
            delegate: ToolButton {
                id: iconButton
                required property var modelData
                objectName: modelData.name + "Button"
                icon.source: "../../widgets/icons/" + modelData.icon + ".svg"
                icon.color: MyColors.accentColor
                icon.width: 22
                icon.height: 22
                padding: 4
                Accessible.name: modelData.tip
                ToolTip.visible: (hovered || visualFocus) && heading.tipAllowed(iconButton, heading.viewShift, heading.rowIndex)
                ToolTip.text: modelData.tip
                ToolTip.delay: 300
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                onClicked: {
                    if (modelData.name === "createCase")
                        heading.createCaseClicked(heading.rowItem)
                    else if (modelData.name === "createAssignment")
                        heading.createAssignmentClicked(heading.rowItem)
                    else
                        heading.createMileageReportClicked(heading.rowItem)
                }
            }
        }
    }
}
