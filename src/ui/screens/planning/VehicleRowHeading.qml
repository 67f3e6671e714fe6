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
    // False while the row is out of view: its icons take no focus then.
    property bool tabbable: true
    // Whether the heading and its icons are stops of the window's Tab chain; false in the chart,
    // which brings Tab in onto the right row itself (and walks the rows with stepFocus).
    property bool inTabChain: true
    // Tab and Shift+Tab on an icon: step(1 or -1) moves the focus on and says whether it did
    // (the chart walks its rows in order); without it the window's own order applies.
    property var stepFocus: null
    // The chart walks these with Tab, in this order. Counted as the icons are made: a heading
    // made a little per frame has its icons' count before the icons.
    property int iconsMade: 0
    readonly property var focusOrder: iconsMade === 3 ? [heading, icons.itemAt(0), icons.itemAt(1), icons.itemAt(2)] : []

    // The heading itself is a Tab stop: Enter edits the vehicle, as a click does.
    activeFocusOnTab: tabbable && inTabChain
    Accessible.role: Accessible.Button
    Accessible.name: shownName
    Keys.onReturnPressed: heading.vehicleClicked(heading.rowItem)
    Keys.onEnterPressed: heading.vehicleClicked(heading.rowItem)
    Keys.onTabPressed: (event) => { event.accepted = heading.stepFocus ? heading.stepFocus(1) : false }
    Keys.onBacktabPressed: (event) => { event.accepted = heading.stepFocus ? heading.stepFocus(-1) : false }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 2
        border.color: MyColors.accentColor
        visible: heading.activeFocus
    }
    // A vehicle without a display name shows its licence plate, else its id.
    readonly property string shownName: !rowItem ? "" : (rowItem.displayName || rowItem.licencePlate || rowItem.id)

    // The scrolling view the heading lies in (the chart's).
    readonly property Flickable viewport: viewportAbove(parent)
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
        textFormat: Text.PlainText
        text: heading.shownName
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
            id: icons
            onItemAdded: heading.iconsMade++
            onItemRemoved: heading.iconsMade--
            model: [
                { name: "createCase", icon: "event", tip: MyLocalization.createCaseText, spoken: "New case for " },
                { name: "createAssignment", icon: "add", tip: MyLocalization.createNewAssignmentText,
                  spoken: "New booking for " },
                { name: "createMileageReport", icon: "add_road", tip: MyLocalization.createMileageReportText,
                  spoken: "New mileage report for " }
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
                // The three share the heading's width (a narrow window's heading is narrower than
                // three standard tool buttons).
                width: Math.min(implicitWidth, (heading.width - 20) / 3)
                focusPolicy: !heading.tabbable ? Qt.NoFocus : heading.inTabChain ? Qt.StrongFocus : Qt.ClickFocus
                Keys.onTabPressed: (event) => { event.accepted = heading.stepFocus ? heading.stepFocus(1) : false }
                Keys.onBacktabPressed: (event) => { event.accepted = heading.stepFocus ? heading.stepFocus(-1) : false }
                // Read out of context by a screen reader: it names the row's vehicle.
                Accessible.name: modelData.spoken + heading.shownName
                // Not while the page goes away with the icon focused (no window to show the tip in).
                ToolTip.visible: (hovered || visualFocus) && iconButton.Window.window !== null
                                 && heading.tipAllowed(iconButton, heading.viewShift, heading.rowIndex)
                ToolTip.text: modelData.tip
                ToolTip.delay: 300
                // A tip still waiting out its delay when the page goes away would open with no
                // window to show in.
                Component.onDestruction: if (visualFocus || hovered) ToolTip.hide()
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
