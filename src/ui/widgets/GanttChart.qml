import QtQuick
import QtQuick.Controls
import Vantrel

// The planning chart: one row per item, one column per whole day of the window, a bar per
// calendar entry, a card per case and a dot per mileage report; a run of day cells picked in one
// row (double tap, move, tap); two arrows that ask for the window shifted by a day; and the
// filter side sheet. It keeps nothing but the selection and reports every action by a signal.
//
// Only the rows in view exist: the row headings are a few reused delegates, and the cells, bars,
// cards and dots are drawn by GanttChartBody from an index it builds per load.
FocusScope {
    id: chart

    property string title
    property date startDate
    property date endDate
    // The planning holder's shared lists (see GanttChartBody).
    property var items: []
    property var assignments: []
    property var cases: []
    property var mileageReports: []
    // [{ title, filters: [ { label, value, filterName, selected } ] }]
    property var filterGroups: []
    // The chips' shared selection (it outlives the chart); the chart only reads it.
    property FilterSelection filterSelection: null
    // A row heading: made with `rowItem` (the row's item) and `rowIndex` set.
    property Component itemBuilder: null

    signal cellsSelected(var start, var end, var item)
    signal dateRangeChanged(var start, var end)
    signal assignmentTap(var assignment)
    signal caseTap(var caseRecord)
    signal mileageReportTap(var report)
    signal filterSelected(var filter)
    signal filterApply()
    // The view moved: the first row in view, by its item's id, and how far it is scrolled.
    signal placeMoved(var place)
    // The rows are those of new items: their place (showPlace) can be set.
    signal rowsReplaced()

    readonly property alias body: body
    readonly property alias flickable: flick
    readonly property int numberOfDays: body.numberOfDays
    readonly property real itemListContainerWidth: 0.16 * width
    readonly property real cellWidth: numberOfDays > 0
        ? (width - itemListContainerWidth) / numberOfDays - 20 / numberOfDays : 0
    // The height of a row (shared with the body, which lays its rows out from the same constant).
    readonly property real rowHeight: GanttChartMetrics.rowHeight
    readonly property bool isSelecting: body.isSelecting
    readonly property var selectedCells: body.selectedCells

    function shiftWindow(days) {
        const step = days * 24 * 3600 * 1000
        chart.dateRangeChanged(new Date(chart.startDate.getTime() + step), new Date(chart.endDate.getTime() + step))
    }

    // {id, offset}: the item of the first row in view and the pixels of it above the view's top
    // (negative while the header shows).
    function place() {
        const top = flick.contentY - box.y - body.y
        const row = Math.max(0, Math.min(body.rowCount - 1, Math.floor(top / chart.rowHeight)))
        return { id: body.itemIdAt(row), offset: top - row * chart.rowHeight }
    }

    // The scroll view's content for that many rows: the header row and the rows, within the box's margins.
    function contentHeightFor(rows) {
        return (rows + 1) * rowHeight + 20
    }

    // Scrolls so that the row of that item stands where place() found it; false without that row.
    function showPlace(where) {
        const row = body.rowOfItem(where.id)
        if (row < 0)
            return false
        let y = row * chart.rowHeight + where.offset + box.y + body.y
        // From the rows: the scroll view's content height may not have followed them yet.
        if (flick.height > 0)
            y = Math.min(y, Math.max(0, contentHeightFor(body.rowCount) - flick.height))
        flick.contentY = Math.max(0, y)
        return true
    }

    // The row whose heading holds (or last held) the focus, and which of its controls.
    property int focusedRow: -1
    property int focusedControl: 0

    function rowInView(row) {
        const top = row * rowHeight + box.y + body.y
        return top + rowHeight > flick.contentY && top < flick.contentY + flick.height
    }

    function scrollRowIntoView(row) {
        const top = row * rowHeight + box.y + body.y
        const max = Math.max(0, flick.contentHeight - flick.height)
        if (top < flick.contentY)
            flick.contentY = Math.min(max, top)
        else if (top + rowHeight > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(max, top + rowHeight - flick.height))
    }

    function headingOf(row) {
        for (let i = 0; i < headings.count; ++i) {
            const h = headings.itemAt(i)
            if (h && h.row === row && h.inUse)
                return h
        }
        return null
    }

    // The first and the last row wholly in view (the row at the top when the view is lower
    // than a row).
    function rowsWhollyInView() {
        const top = flick.contentY - box.y - body.y
        const last = Math.min(body.rowCount - 1, Math.floor((top + flick.height) / rowHeight + 0.01) - 1)
        const first = Math.max(0, Math.ceil(top / rowHeight - 0.01))
        if (last >= first)
            return { first: first, last: last }
        const row = Math.max(0, Math.min(body.rowCount - 1, Math.floor(top / rowHeight)))
        return { first: row, last: row }
    }

    // The reused headings stand in no order of rows, so none is a stop of the window's Tab
    // chain: Tab from before the chart comes in through tabGate onto the first row in view, and
    // Shift+Tab from after the headings through backTabGate onto the last row's last control.
    function enterRows(step) {
        const rows = rowsWhollyInView()
        const to = headingOf(step > 0 ? rows.first : rows.last)
        if (to && to.controls.length > 0)
            to.focusControl(step > 0 ? 0 : to.controls.length - 1)
        else
            leaveRows(step)
    }

    // On to what follows the headings (Tab) or what comes before the chart (Shift+Tab).
    function leaveRows(step) {
        const next = step > 0 ? backTabGate.nextItemInFocusChain(true) : tabGate.nextItemInFocusChain(false)
        if (next)
            next.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // Tab and Shift+Tab over the headings' controls row by row, in the order of the rows; the
    // next row is scrolled into view first. Past the first or last row the focus leaves them.
    function stepFocus(from, step) {
        const next = from.focusedControl() + step
        if (next >= 0 && next < from.controls.length) {
            from.focusControl(next)
            return true
        }
        const row = from.row + step
        if (row < 0 || row >= body.rowCount) {
            leaveRows(step)
            return true
        }
        scrollRowIntoView(row)
        const to = headingOf(row)
        if (!to || to.controls.length === 0)
            return false
        to.focusControl(step > 0 ? 0 : to.controls.length - 1)
        return true
    }

    // The header scrolls away with the rows: a button of it that takes the keyboard brings it back.
    function revealHeader() {
        if (flick.contentY > box.y)
            flick.contentY = 0
    }

    function openFilterSheet() {
        Util.rightSideBarDialog(chart, sheetContent)
    }

    Keys.onPressed: (event) => {
        // The chart itself (as a screen shows it) and its scroll view (after a focused heading
        // scrolled away) are no Tab stops: a Tab key left to the window would start from its
        // first or last stop. Go on from the chart's place in the chain instead.
        const holder = chart.Window.activeFocusItem
        if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) && (holder === chart || holder === flick)
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            const back = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier)
            const next = chart.nextItemInFocusChain(!back)
            if (next) {
                next.forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
                event.accepted = true
            }
            return
        }
        const page = flick.height - chart.rowHeight
        const max = Math.max(0, flick.contentHeight - flick.height)
        let y = flick.contentY
        if (event.key === Qt.Key_Down) y += 40
        else if (event.key === Qt.Key_Up) y -= 40
        else if (event.key === Qt.Key_PageDown) y += page
        else if (event.key === Qt.Key_PageUp) y -= page
        else if (event.key === Qt.Key_Home) y = 0
        else if (event.key === Qt.Key_End) y = max
        else return
        flick.contentY = Math.max(0, Math.min(max, y))
        event.accepted = true
    }

    Flickable {
        id: flick
        objectName: "ganttFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: chart.contentHeightFor(body.rowCount)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        pressDelay: 0
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onContentYChanged: {
            if (body.rowCount > 0)
                chart.placeMoved(chart.place())
        }

        Item {
            id: box
            objectName: "ganttBox"
            x: 10
            y: 10
            width: Math.max(0, chart.width - 20)
            height: body.rowCount * chart.rowHeight + chart.rowHeight

            // The card shows only behind the title and the header: below them the headings'
            // column and the rows paint their own grounds. A card under the whole view would be
            // a full layer more in every frame, some 10 ms of CPU a frame under a software
            // rasteriser. Its lower corners go under the first row.
            Rectangle {
                width: parent.width
                height: Math.min(parent.height, chart.rowHeight + radius)
                radius: 10
                color: MyColors.backgroundCardColor
            }

            // ---- the row-heading column
            Item {
                id: headingColumn
                width: chart.itemListContainerWidth
                height: parent.height

                Item {
                    id: tabGate
                    activeFocusOnTab: body.rowCount > 0
                    onActiveFocusChanged: {
                        if (activeFocus)
                            chart.enterRows(1)
                    }
                }

                Item {
                    id: titleCell
                    width: parent.width
                    height: chart.rowHeight
                    Text {
                        anchors.fill: parent
                        anchors.margins: 12
                        textFormat: Text.PlainText
                        text: chart.title
                        color: MyColors.cardTextColor
                        font.pixelSize: 20
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 8
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                Rectangle {
                    id: headingRows
                    y: chart.rowHeight
                    width: parent.width
                    height: body.rowCount * chart.rowHeight
                    color: "#15151F"

                    // A few delegates, each showing the row (first in view + its place, wrapped).
                    // Counted for the window's height, which the view never exceeds and which is
                    // known as the chart is made: the headings are made once, not once more when
                    // the view gets its size.
                    Repeater {
                        id: headings
                        model: Math.ceil(Math.max(flick.height, chart.Window.height) / chart.rowHeight) + 3
                        delegate: FocusScope {
                            id: heading
                            required property int index
                            readonly property int slots: headings.count
                            readonly property int base: Math.max(0, body.firstRowInView - 1)
                            readonly property int row: base + ((index - base % slots) + slots) % slots
                            readonly property bool inUse: row < body.rowCount
                            // Rows out of view hold no Tab stop.
                            readonly property bool inView: inUse && chart.rowInView(row)
                            // A heading the chart's user builds may name its Tab stops (focusOrder).
                            readonly property var controls: headingLoader.item && headingLoader.item.focusOrder // qmllint disable type
                                                            ? headingLoader.item.focusOrder : [] // qmllint disable type

                            function focusedControl() {
                                for (let i = 0; i < controls.length; ++i) {
                                    if (controls[i] && controls[i].activeFocus)
                                        return i
                                }
                                return -1
                            }
                            function focusControl(i) {
                                const c = controls[Math.max(0, Math.min(controls.length - 1, i))]
                                if (c)
                                    c.forceActiveFocus(Qt.TabFocusReason)
                            }

                            // The focus stays with the vehicle: a heading that turns to another
                            // row hands it back to the chart (its scroll view, so that no heading
                            // keeps it), and the heading that shows the vehicle again takes it back.
                            onRowChanged: {
                                if (activeFocus && row !== chart.focusedRow) {
                                    chart.focusedControl = Math.max(0, focusedControl())
                                    flick.forceActiveFocus() // the chart's keys, no heading's
                                }
                                else if (row === chart.focusedRow && flick.activeFocus && inUse)
                                    focusControl(chart.focusedControl)
                            }
                            onActiveFocusChanged: {
                                if (!activeFocus)
                                    return
                                chart.focusedRow = row
                                chart.scrollRowIntoView(row)
                            }

                            objectName: "rowHeading" + row
                            y: row * chart.rowHeight
                            width: headingRows.width
                            height: chart.rowHeight - 1
                            visible: inUse

                            Rectangle {
                                anchors.fill: parent
                                color: MyColors.backgroundCardColor
                            }
                            Loader {
                                id: headingLoader
                                anchors.fill: parent
                                // Made with the chart, before its rows: a chart made while
                                // its lists load then has only their rows left to show.
                                active: chart.itemBuilder !== null
                                sourceComponent: chart.itemBuilder
                                onLoaded: {
                                    if (item.hasOwnProperty("tabbable"))
                                        item.tabbable = Qt.binding(() => heading.inView)
                                    if (item.hasOwnProperty("inTabChain"))
                                        item.inTabChain = false
                                    if (item.hasOwnProperty("stepFocus"))
                                        item.stepFocus = (step) => chart.stepFocus(heading, step)
                                    item.rowIndex = Qt.binding(() => heading.row)
                                    item.rowItem = Qt.binding(() => (body.items, body.itemAt(heading.row)))
                                }
                            }
                        }
                    }
                }

                Item {
                    id: backTabGate
                    activeFocusOnTab: body.rowCount > 0
                    onActiveFocusChanged: {
                        if (activeFocus)
                            chart.enterRows(-1)
                    }
                }
            }

            // ---- the header
            Item {
                id: header
                objectName: "ganttHeader"
                x: headingColumn.width
                width: body.width
                height: chart.rowHeight

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: "#585876"
                }

                Item {
                    id: upperLine
                    width: parent.width
                    height: parent.height / 2

                    Text {
                        objectName: "monthLabel"
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.right: filterButton.left
                        height: parent.height
                        textFormat: Text.PlainText
                        text: body.monthLabel(chart.startDate)
                        color: MyColors.cardTextColor
                        font.pixelSize: 26
                        fontSizeMode: Text.VerticalFit
                        minimumPixelSize: 10
                        verticalAlignment: Text.AlignVCenter
                    }

                    ToolButton {
                        id: filterButton
                        objectName: "filterButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        icon.source: "icons/filter_list.svg"
                        icon.color: MyColors.cardTextColor
                        icon.width: 24
                        icon.height: 24
                        Accessible.name: MyLocalization.filterLabel
                        ToolTip.visible: hovered
                        ToolTip.text: MyLocalization.filterLabel
                        onClicked: chart.openFilterSheet()
                        onActiveFocusChanged: if (activeFocus) chart.revealHeader()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }

                // The day labels stand over their columns; the arrows sit at the two ends of
                // the line, and the first and last labels keep clear of them.
                Item {
                    id: lowerLine
                    y: parent.height / 2
                    width: parent.width
                    height: parent.height / 2

                    Repeater {
                        model: Math.max(0, chart.numberOfDays)
                        delegate: Text {
                            required property int index
                            objectName: "dayLabel" + index
                            x: index * chart.cellWidth
                            width: chart.cellWidth
                            height: parent.height
                            leftPadding: index === 0 ? leftArrow.width : 2
                            rightPadding: index === chart.numberOfDays - 1 ? rightArrow.width : 2
                            textFormat: Text.PlainText
                            text: body.dayLabel(new Date(chart.startDate.getTime() + index * 24 * 3600 * 1000))
                            color: MyColors.cardTextColor
                            font.pixelSize: 14
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }

                    ToolButton {
                        id: leftArrow
                        objectName: "leftArrow"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 4
                        icon.source: "icons/chevron_left.svg"
                        icon.color: MyColors.accentColor
                        icon.width: 24
                        icon.height: 24
                        Accessible.name: "Previous day"
                        onClicked: chart.shiftWindow(-1)
                        onActiveFocusChanged: if (activeFocus) chart.revealHeader()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }

                    ToolButton {
                        id: rightArrow
                        objectName: "rightArrow"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 4
                        icon.source: "icons/chevron_right.svg"
                        icon.color: MyColors.accentColor
                        icon.width: 24
                        icon.height: 24
                        Accessible.name: "Next day"
                        onClicked: chart.shiftWindow(1)
                        onActiveFocusChanged: if (activeFocus) chart.revealHeader()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }

            // ---- the body
            GanttChartBody {
                id: body
                objectName: "ganttBody"
                x: headingColumn.width
                y: chart.rowHeight
                width: chart.cellWidth * Math.max(0, chart.numberOfDays)
                height: rowCount * chart.rowHeight
                clip: true
                items: chart.items
                assignments: chart.assignments
                cases: chart.cases
                mileageReports: chart.mileageReports
                startDate: chart.startDate
                endDate: chart.endDate
                cellWidth: chart.cellWidth
                viewTop: flick.contentY - box.y - y
                viewHeight: flick.height

                // The cells take the focus too: the cell cursor (see GanttChartBody's keys).
                activeFocusOnTab: true
                Accessible.role: Accessible.Table
                Accessible.name: chart.title
                onItemsChanged: chart.rowsReplaced()
                onCursorChanged: {
                    if (activeFocus && cursorRow >= 0)
                        chart.scrollRowIntoView(cursorRow)
                }
                onCellsSelected: (start, end, item) => chart.cellsSelected(start, end, item)
                onAssignmentTap: (assignment) => chart.assignmentTap(assignment)
                onCaseTap: (caseRecord) => chart.caseTap(caseRecord)
                onMileageReportTap: (report) => chart.mileageReportTap(report)

                Repeater {
                    model: body.barLabels
                    delegate: ChartLabel { z: 1 }
                }
                Repeater {
                    model: body.cardLabels
                    delegate: ChartLabel { z: 3; opacity: 0.8 }
                }

                ToolTip {
                    objectName: "reportToolTip"
                    parent: body
                    visible: body.hoveredReportText !== ""
                    text: body.hoveredReportText
                    x: body.hoveredReportRect.x + body.hoveredReportRect.width + 4
                    y: body.hoveredReportRect.y - height - 4
                    delay: 0
                    Component.onCompleted: contentItem.textFormat = Text.PlainText
                }
            }

            // A light shadow to the right of the headings, over the rows.
            Rectangle {
                x: headingColumn.width
                width: 4
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#40000000" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
        }
    }

    component ChartLabel: Text {
        required property real labelX
        required property real labelY
        required property real labelWidth
        required property real labelHeight
        required property string labelText
        required property bool shown
        required property int labelPixelSize
        required property bool labelBold
        x: labelX
        y: labelY
        width: labelWidth
        height: labelHeight
        visible: shown && labelWidth > 4
        textFormat: Text.PlainText
        text: labelText
        color: "#1E1E2F"
        // Fitted to the width by the chart (the Text's own fitting is too slow for a fast scroll).
        font.pixelSize: Math.max(1, labelPixelSize)
        font.bold: labelBold
        elide: Text.ElideNone
        verticalAlignment: Text.AlignVCenter
        clip: true
    }

    Component {
        id: sheetContent
        Item {
            id: sheetBody
            implicitWidth: 268
            implicitHeight: (chart.Window.window ? chart.Window.window.height : 600) - 32

            Flickable {
                anchors.fill: parent
                contentHeight: sheetColumn.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: sheetColumn
                    width: parent.width
                    spacing: 0

                    Repeater {
                        model: chart.filterGroups
                        delegate: Column {
                            required property var modelData
                            width: sheetColumn.width
                            FilterGroupContainer {
                                objectName: "filterGroup_" + modelData.title
                                width: parent.width
                                group: modelData
                                selectedFilters: null
                                onFilterToggled: (filter, selected) => chart.filterSelected(filter)
                            }
                            Item { width: 1; height: 50 }
                        }
                    }

                    Item {
                        width: parent.width
                        height: applyButton.implicitHeight
                        ConfirmButton {
                            id: applyButton
                            objectName: "filterApplyButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            title: MyLocalization.filterLabel.toUpperCase()
                            onClicked: {
                                Util.pop(chart)
                                chart.filterApply()
                            }
                        }
                    }
                }
            }
        }
    }
}
