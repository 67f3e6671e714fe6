import QtQuick
import Vantrel

// The persons in a sortable table: first name, last name, e-mail and unit. `persons` is the loaded
// list (maps with absent texts as ""); the table sorts its own copy. Until the user sorts, each
// new list shows the loaded order; once a heading was tapped, each new list of this screen is
// sorted the same way, so the arrow never lies. A new list keeps the person at the top of the view.
// A tap on any cell (or Enter on a row) asks to edit that row's person.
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

    function _ordered(list, column, ascending) {
        const key = root._keys[column]
        return VtlTableSort.sortedIndices(list.map(p => p[key] || ""), ascending).map(i => list[i])
    }

    function _show(list) {
        _sorted = list
        table.rows = _rowsOf(list)
    }

    function _takeLoaded() {
        const list = Array.from(persons || [])
        _show(table.sortChosen ? _ordered(list, table.sortColumnIndex, table.sortAscending) : list)
    }

    onPersonsChanged: _takeLoaded()
    Component.onCompleted: _takeLoaded()

    VtlDataTable {
        id: table
        objectName: "personsTable"
        anchors.fill: parent
        columns: ["First Name", "Second Name", "Email", "Org. Unit"]
        accessibleName: "Persons"
        // A row is the person's full name.
        rowName: (cells) => [cells[0], cells[1]].filter(t => t !== "").join(" ") || cells[2]
        rowKey: (row) => row >= 0 && row < root._sorted.length ? root._sorted[row].id : undefined
        onSort: (column, ascending) => root._show(root._ordered(root._sorted, column, ascending))
        onCellClicked: (row, column) => {
            if (row >= 0 && row < root._sorted.length)
                root.personTapped(root._sorted[row])
        }
    }
}
