import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

// A table of `rows` (lists of cells, one per column) under sortable `columns` headings. A tap on a
// heading (or Space/Enter on it) flips the direction of the sorted column or sorts another one
// ascending, stores that and emits sort(columnIndex, ascending); the caller sorts its list (with
// VtlTableSort) and sets `rows` again. cellClicked(row, column) reports a tap on a cell, or Enter
// on the current row. Rows are virtualised; the table scrolls both ways.
// Long lists come as `model` instead of `rows`: a VtlTableModel (or any model with a "cells" role
// and cells(row)), which the caller sorts in C++ with sortBy(); rows are then made only as they
// scroll into view.
// Columns are measured from the headings and every row of each new list the table is given, and
// kept as they are while the user sorts it. Given `rowKey` (a function from a row to the key of
// the record shown there), a new list keeps the record at the top of the view where it was.
Item {
    id: root

    property var columns: []
    property var rows: []
    property var model: null
    readonly property int rowCount: list.count
    property int sortColumnIndex: 0
    property bool sortAscending: true
    // Whether the user chose the sort (a heading was tapped); until then the rows are in the
    // caller's order whatever the arrow says.
    property bool sortChosen: false
    // Optional fixed widths per column; others are measured from the headings and the rows.
    property var columnWidths: []
    property Component cellDelegate: null
    property real rowHeight: 48
    property real headingHeight: 56
    property var rowKey: null
    // What a screen reader calls a row (a function from the row's cells to a text); by default its
    // first cell that is not empty.
    property var rowName: null
    // What a screen reader calls the table.
    property string accessibleName: ""
    readonly property var effectiveWidths: _widths
    readonly property alias rowView: list
    readonly property alias horizontalScrollBar: sideBar
    property var _widths: []
    // The measured widths of the current list, before the spare room is shared out.
    property var _natural: []
    property bool _sorting: false
    property bool _complete: false
    // While a new list replaces the old one: the view's moves then say nothing of where the user was.
    property bool _replacing: false
    // The record at the top of the view and how far the view lay below its top edge.
    property var _topKey: undefined
    // The record of the current row (the keyboard's row), kept across a new list.
    property var _currentKey: undefined
    property real _topOffset: 0

    signal sort(int columnIndex, bool ascending)
    signal cellClicked(int row, int column)

    function headingTapped(index) {
        const ascending = index === sortColumnIndex ? !sortAscending : true
        sortColumnIndex = index
        sortAscending = ascending
        sortChosen = true
        // The caller hands the same rows back in the new order: no new measure, back to the top.
        _sorting = true
        try {
            sort(index, ascending)
        } finally {
            _sorting = false
        }
        _noteTop()
    }

    function _count() {
        if (model)
            return model.count !== undefined ? model.count : 0
        return rows ? rows.length : 0
    }

    function _cellsOf(row) {
        return model ? model.cells(row) : rows[row]
    }

    function _measure() {
        const n = columns ? columns.length : 0
        metrics.font.weight = Font.Normal
        const cells = model ? (typeof model.columnTextWidths === "function" ? model.columnTextWidths(n, metrics.font) : null)
                            : VtlTableSort.columnTextWidths(rows || [], n, metrics.font)
        const natural = []
        for (let c = 0; c < n; ++c) {
            if (columnWidths && columnWidths[c] > 0) {
                natural.push(columnWidths[c])
                continue
            }
            metrics.font.weight = Font.Medium
            metrics.text = String(columns[c])
            // The heading with its sort arrow, or the widest cell, each with its padding.
            let w = metrics.advanceWidth + 24 + 32
            if (cells && cells[c] !== undefined)
                w = Math.max(w, cells[c] + 32 + 2)
            natural.push(Math.ceil(Math.min(w, 480)))
        }
        _natural = natural
        _share()
    }

    // Spare room goes to the columns evenly; a table wider than its space scrolls sideways.
    function _share() {
        const n = _natural.length
        const total = _natural.reduce((a, b) => a + b, 0)
        const extra = n > 0 && total < root.width ? (root.width - total) / n : 0
        _widths = _natural.map(w => w + extra)
        // The headings stand where the new widths put them before anything else is drawn or tapped.
        heading.forceLayout()
    }

    // The column under x (in row coordinates).
    function columnAt(x) {
        let left = 0
        for (let c = 0; c < _widths.length; ++c) {
            left += _widths[c]
            if (x < left)
                return c
        }
        return Math.max(0, _widths.length - 1)
    }

    function _nameOf(cells) {
        const name = rowName
        if (typeof name === "function")
            return String(name(cells))
        for (let c = 0; cells && c < cells.length; ++c) {
            const text = cells[c] === undefined || cells[c] === null ? "" : String(cells[c])
            if (text.trim() !== "")
                return text
        }
        return ""
    }

    function _keyAt(row) {
        const key = rowKey
        return typeof key === "function" && row >= 0 && row < _count() ? key(row) : undefined
    }

    function _noteTop() {
        if (_replacing || _count() === 0)
            return
        const row = Math.max(0, Math.floor(list.contentY / rowHeight))
        _topKey = _keyAt(row)
        _topOffset = list.contentY - row * rowHeight
    }

    // Back to the record that stood at the top before, when the new list still has it.
    function _restoreTop() {
        if (_topKey === undefined || typeof rowKey !== "function")
            return
        const n = _count()
        for (let r = 0; r < n; ++r) {
            if (rowKey(r) === _topKey) {
                const most = Math.max(0, n * rowHeight - list.height)
                list.contentY = Math.min(r * rowHeight + _topOffset, most)
                return
            }
        }
    }

    // A new list (not a new order of the same one): measure it and keep the user's place.
    function _takeNewList() {
        _replacing = true
        if (!model)
            list.model = rows
        _measure()
        if (_count() > 0)
            _restoreTop()
        _replacing = false
        _noteTop()
        _restoreCurrent()
    }

    // With the keyboard in the rows, it stays on its record when the new list still has it, else
    // goes to the top row in view; that row is kept in sight. Otherwise the view stays as it is.
    function _restoreCurrent() {
        const n = _count()
        if (n === 0 || !list.activeFocus || _replacing)
            return
        let at = -1
        for (let r = 0; _currentKey !== undefined && r < n; ++r) {
            if (rowKey(r) === _currentKey) {
                at = r
                break
            }
        }
        if (at < 0)
            at = Math.min(n - 1, Math.max(0, Math.floor(list.contentY / rowHeight)))
        list.currentIndex = at
        list.positionViewAtIndex(at, ListView.Contain)
    }

    onRowsChanged: {
        if (!_complete || model)
            return
        if (_sorting) {
            list.model = rows
            return
        }
        _takeNewList()
    }
    onModelChanged: {
        if (!_complete)
            return
        list.model = model ? model : rows
        _takeNewList()
    }
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onModelAboutToBeReset() {
            if (!root._sorting)
                root._replacing = true
        }
        // The view takes the reset in its own handler, which may come after this one.
        function onModelReset() {
            if (!root._sorting && root._complete)
                newListLater.restart()
        }
        function onCountChanged() {
            if (!root._sorting && root._complete)
                newListLater.restart()
        }
    }
    // Once the model's reset is over; a timer of the table's own, so that a table gone in the
    // meantime is not called.
    Timer {
        id: newListLater
        interval: 0
        onTriggered: root._takeNewList()
    }
    onColumnsChanged: if (_complete) _measure()
    onColumnWidthsChanged: if (_complete) _measure()
    onWidthChanged: _share()
    Component.onCompleted: {
        _complete = true
        list.model = model ? model : rows
        _measure()
    }

    TextMetrics { id: metrics; font.pixelSize: 14 }

    // A heading that takes the keyboard is scrolled into view sideways (the columns may be wider
    // than the table).
    function _revealColumn(left, width) {
        const last = Math.max(0, sideways.contentWidth - sideways.width)
        if (left < sideways.contentX)
            sideways.contentX = Math.max(0, left)
        else if (left + width > sideways.contentX + sideways.width)
            sideways.contentX = Math.min(last, Math.max(0, left + width - sideways.width))
    }

    Flickable {
        id: sideways
        anchors.fill: parent
        contentWidth: Math.max(width, root._widths.reduce((a, b) => a + b, 0))
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        readonly property bool needsBar: contentWidth > width + 1
        // Kept in view while columns lie beyond the right edge, so that they are not missed, and
        // given its own room under the rows; never shown when everything fits.
        ScrollBar.horizontal: ScrollBar {
            id: sideBar
            objectName: "tableSideScrollBar"
            policy: sideways.needsBar ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            visible: sideways.needsBar
        }

        Row {
            id: heading
            height: root.headingHeight
            Repeater {
                model: root.columns
                delegate: AbstractButton {
                    id: headingButton
                    objectName: "tableHeading:" + index
                    required property int index
                    required property var modelData
                    readonly property bool sorted: index === root.sortColumnIndex
                    width: root._widths[index] || 0
                    height: root.headingHeight
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: String(modelData)
                    onClicked: root.headingTapped(index)
                    onActiveFocusChanged: if (activeFocus) root._revealColumn(x, width)
                    Keys.onReturnPressed: root.headingTapped(index)
                    Keys.onEnterPressed: root.headingTapped(index)
                    background: Rectangle {
                        color: headingButton.visualFocus ? "#22FFFFFF" : "transparent"
                        radius: 4
                    }
                    contentItem: Row {
                        leftPadding: 16
                        spacing: 4
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: String(headingButton.modelData)
                            color: MyColors.textTitleColor
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                        Image {
                            objectName: "sortArrow"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            sourceSize { width: 18; height: 18 }
                            source: "icons/arrow_upward.svg"
                            rotation: root.sortAscending ? 0 : 180
                            opacity: headingButton.sorted ? 1 : headingButton.hovered ? 0.4 : 0
                            Behavior on rotation { NumberAnimation { duration: 150 } }
                        }
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }

        Rectangle {
            y: heading.height
            width: sideways.contentWidth
            height: 1
            color: "#33FFFFFF"
        }

        ListView {
            id: list
            y: heading.height + 1
            width: sideways.contentWidth
            height: Math.max(0, sideways.height - y - (sideways.needsBar ? sideBar.height : 0))
            clip: true
            // Rows are cheap to make: a margin keeps fast scrolling from showing gaps.
            cacheBuffer: 480
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            currentIndex: -1
            Accessible.role: Accessible.Table
            Accessible.name: root.accessibleName
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            onContentYChanged: root._noteTop()
            Keys.onReturnPressed: if (currentIndex >= 0) root.cellClicked(currentIndex, 0)
            Keys.onEnterPressed: if (currentIndex >= 0) root.cellClicked(currentIndex, 0)
            // Back from a dialog, maybe over a new list: on the row's record, in sight.
            onActiveFocusChanged: {
                if (activeFocus && currentIndex < 0 && count > 0)
                    currentIndex = 0
                else if (activeFocus)
                    root._restoreCurrent()
            }
            onCurrentIndexChanged: if (!root._replacing) root._currentKey = root._keyAt(currentIndex)

            delegate: Item {
                id: rowItem
                required property int index
                required property var model
                // A script array hands over the row itself, a model its "cells".
                readonly property var modelData: model.cells !== undefined ? model.cells : model.modelData
                width: list.width
                height: root.rowHeight
                Accessible.role: Accessible.Row
                Accessible.name: root._nameOf(modelData)
                Accessible.selected: list.currentIndex === rowItem.index

                Rectangle {
                    anchors.fill: parent
                    color: list.activeFocus && list.currentIndex === rowItem.index ? "#2615D7A8"
                         : rowHover.hovered ? "#14FFFFFF" : "transparent"
                }
                HoverHandler { id: rowHover }

                // One handler per row: the column follows from where the tap fell.
                TapHandler {
                    onTapped: (eventPoint) => {
                        list.currentIndex = rowItem.index
                        root.cellClicked(rowItem.index, root.columnAt(eventPoint.position.x))
                    }
                }

                Row {
                    anchors.fill: parent
                    Repeater {
                        model: root.columns.length
                        delegate: Item {
                            id: cell
                            objectName: "tableCell:" + index
                            required property int index
                            readonly property var value: rowItem.modelData ? rowItem.modelData[index] : undefined
                            readonly property string shownText: value === undefined || value === null ? "" : String(value)
                            width: root._widths[index] || 0
                            height: rowItem.height
                            Accessible.role: Accessible.Cell
                            Accessible.name: String(root.columns[index]) + ": " + shownText
                            Loader {
                                active: root.cellDelegate !== null
                                anchors.fill: parent
                                sourceComponent: root.cellDelegate
                                property var modelData: cell.value
                                property int row: rowItem.index
                                property int column: cell.index
                            }
                            Text {
                                objectName: "tableCellText"
                                visible: !root.cellDelegate
                                anchors.fill: parent
                                leftPadding: 16
                                rightPadding: 16
                                verticalAlignment: Text.AlignVCenter
                                textFormat: Text.PlainText
                                text: cell.shownText
                                color: MyColors.cardTextColor
                                font.pixelSize: 14
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: "#1FFFFFFF"
                }
            }
        }
    }
}
