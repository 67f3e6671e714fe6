import QtQuick
import Vantrel

// The persons in a sortable table: first name, last name, e-mail and unit. `persons` is the loaded
// list (maps with absent texts as ""); the table sorts its own copy, and each new list shows the
// loaded order again. A tap on any cell (or Enter on a row) asks to edit that row's person.
Item {
    id: root

    property var persons: []
    readonly property alias table: table
    readonly property var shownPersons: _sorted
    property var _sorted: []

    signal personTapped(var person)

    readonly property var _keys: ["firstName", "lastName", "email", "orgUnitName"]

    function _rowsOf(list) {
        return list.map(p => root._keys.map(k => p[k] === undefined || p[k] === null ? "" : String(p[k])))
    }

    function _show(list) {
        // A list of the same length (a change in place) keeps the place the user scrolled to.
        const view = table.rowView
        const keep = list.length === _sorted.length ? view.contentY : 0
        _sorted = list
        table.rows = _rowsOf(list)
        if (keep > 0)
            view.contentY = Math.min(keep, Math.max(0, view.contentHeight - view.height))
    }

    onPersonsChanged: _show(Array.prototype.slice.call(persons || []))
    Component.onCompleted: _show(Array.prototype.slice.call(persons || []))

    VtlDataTable {
        id: table
        objectName: "personsTable"
        anchors.fill: parent
        columns: ["First Name", "Second Name", "Email", "Org. Unit"]
        onSort: (column, ascending) => {
            const key = root._keys[column]
            const order = VtlTableSort.sortedIndices(root._sorted.map(p => p[key] || ""), ascending)
            root._show(order.map(i => root._sorted[i]))
        }
        onCellClicked: (row, column) => {
            if (row >= 0 && row < root._sorted.length)
                root.personTapped(root._sorted[row])
        }
    }
}
