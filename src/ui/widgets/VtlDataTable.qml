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
Item {
    id: root

    property var columns: []
    property var rows: []
    property var model: null
    readonly property int rowCount: model ? model.count : (rows ? rows.length : 0)
    property int sortColumnIndex: 0
    property bool sortAscending: true
    // Optional fixed widths per column; others are measured from the headings and first rows.
    property var columnWidths: []
    property Component cellDelegate: null
    property real rowHeight: 48
    property real headingHeight: 56
    readonly property var effectiveWidths: _widths
    readonly property alias rowView: list
    property var _widths: []

    signal sort(int columnIndex, bool ascending)
    signal cellClicked(int row, int column)

    function headingTapped(index) {
        const ascending = index === sortColumnIndex ? !sortAscending : true
        sortColumnIndex = index
        sortAscending = ascending
        sort(index, ascending)
    }

    function _measure() {
        const n = columns ? columns.length : 0
        const natural = []
        for (let c = 0; c < n; ++c) {
            if (columnWidths && columnWidths[c] > 0) {
                natural.push(columnWidths[c])
                continue
            }
            metrics.font.weight = Font.Medium
            metrics.text = String(columns[c])
            let w = metrics.advanceWidth + 24 + 32
            metrics.font.weight = Font.Normal
            const sample = Math.min(root.rowCount, 200)
            for (let r = 0; r < sample; ++r) {
                const cell = root._cellsOf(r)[c]
                metrics.text = cell === undefined || cell === null ? "" : String(cell)
                w = Math.max(w, metrics.advanceWidth + 32)
            }
            natural.push(Math.ceil(Math.min(w, 480)))
        }
        const total = natural.reduce((a, b) => a + b, 0)
        const extra = n > 0 && total < root.width ? (root.width - total) / n : 0
        _widths = natural.map(w => w + extra)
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

    function _cellsOf(row) {
        return model ? model.cells(row) : rows[row]
    }

    onColumnsChanged: _measure()
    onRowsChanged: _measure()
    onModelChanged: _measure()
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onModelReset() { root._measure() }
        function onCountChanged() { root._measure() }
    }
    onWidthChanged: _measure()
    onColumnWidthsChanged: _measure()
    Component.onCompleted: _measure()

    TextMetrics { id: metrics; font.pixelSize: 14 }

    Flickable {
        id: sideways
        anchors.fill: parent
        contentWidth: Math.max(width, root._widths.reduce((a, b) => a + b, 0))
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Kept in view while columns lie beyond the right edge, so that they are not missed.
        ScrollBar.horizontal: ScrollBar {
            policy: sideways.contentWidth > sideways.width + 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Row {
            id: heading
            height: root.headingHeight
            Repeater {
                model: root.columns
                delegate: AbstractButton {
                    id: headingButton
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
                            sourceSize: Qt.size(18, 18)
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
            height: sideways.height - y
            clip: true
            model: root.model ? root.model : root.rows
            // Rows are cheap to make: a margin keeps fast scrolling from showing gaps.
            cacheBuffer: 480
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            currentIndex: -1
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Keys.onReturnPressed: if (currentIndex >= 0) root.cellClicked(currentIndex, 0)
            Keys.onEnterPressed: if (currentIndex >= 0) root.cellClicked(currentIndex, 0)
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

            delegate: Item {
                id: rowItem
                required property int index
                required property var model
                // A script array hands over the row itself, a model its "cells".
                readonly property var modelData: model.cells !== undefined ? model.cells : model.modelData
                width: list.width
                height: root.rowHeight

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
                            required property int index
                            readonly property var value: rowItem.modelData ? rowItem.modelData[index] : undefined
                            width: root._widths[index] || 0
                            height: rowItem.height
                            Loader {
                                active: root.cellDelegate !== null
                                anchors.fill: parent
                                sourceComponent: root.cellDelegate
                                property var modelData: cell.value
                                property int row: rowItem.index
                                property int column: cell.index
                            }
                            Text {
                                visible: !root.cellDelegate
                                anchors.fill: parent
                                leftPadding: 16
                                rightPadding: 16
                                verticalAlignment: Text.AlignVCenter
                                textFormat: Text.PlainText
                                text: cell.value === undefined || cell.value === null ? "" : String(cell.value)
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
