import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel

Item {
    id: root
    width: 1000
    height: 700

    property var people: []
    property var sortCalls: []

    Component {
        id: tableComponent
        VtlDataTable {
            width: 900
            height: 400
            columns: ["Name", "Trips"]
        }
    }
    Component {
        id: modelComponent
        VtlTableModel {}
    }
    Component {
        id: chipsComponent
        FilterGroupContainer { width: 600 }
    }
    Component {
        id: selectionComponent
        FilterSelection {}
    }

    TestCase {
        name: "TableAndChips"
        when: windowShown

        function headings(table) {
            const found = []
            const visit = (item) => {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i]
                    if (c.Accessible.role === Accessible.ColumnHeader)
                        found.push(c)
                    visit(c)
                }
            }
            visit(table)
            return found
        }


        // The caller's part: sort its own rows and hand them back.
        function makeTable() {
            const rows = [["bob", "9"], ["Ada", "10"], ["Émile", ""], ["ada", "-2"]]
            const table = createTemporaryObject(tableComponent, root, { rows: rows })
            root.sortCalls = []
            table.sort.connect((column, ascending) => {
                root.sortCalls.push([column, ascending])
                table.rows = VtlTableSort.sortRows(table.rows, column, ascending,
                                                   column === 1 ? VtlTableSort.Number : VtlTableSort.Text)
            })
            return table
        }

        function test_sortByEachColumnBothWays_data() {
            return [
                { tag: "text", column: 0, taps: 2,
                  firstWay: ["Ada", "ada", "bob", "Émile"], secondWay: ["Émile", "bob", "ada", "Ada"],
                  firstAscending: false },
                { tag: "number", column: 1, taps: 1,
                  firstWay: ["-2", "9", "10", ""], secondWay: ["10", "9", "-2", ""],
                  firstAscending: true },
            ]
        }

        function test_sortByEachColumnBothWays(data) {
            const table = makeTable()
            const heading = headings(table)[data.column]
            verify(heading)
            compare(table.sortColumnIndex, 0)
            compare(table.sortAscending, true)
            // Column 0 is sorted ascending at start: its first tap flips to descending.
            mouseClick(heading)
            if (data.column === 0) {
                compare(root.sortCalls, [[0, false]])
                mouseClick(heading)
            }
            compare(root.sortCalls[root.sortCalls.length - 1], [data.column, true])
            compare(table.rows.map(r => r[data.column]), data.firstWay)
            mouseClick(heading)
            compare(root.sortCalls[root.sortCalls.length - 1], [data.column, false])
            compare(table.sortAscending, false)
            compare(table.rows.map(r => r[data.column]), data.secondWay)
            compare(table.rowView.count, 4)
        }

        function test_anotherColumnSortsAscendingAndKeyboardSorts() {
            const table = makeTable()
            const [name, trips] = headings(table)
            mouseClick(name)          // descending by name
            trips.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(root.sortCalls, [[0, false], [1, true]])
            compare(table.sortColumnIndex, 1)
        }

        function test_rowsChangeOnlyWhenTheCallerRedraws() {
            const table = createTemporaryObject(tableComponent, root, { rows: [["b", "1"], ["a", "2"]] })
            let asked = null
            table.sort.connect((c, a) => asked = [c, a])
            mouseClick(headings(table)[0])
            compare(asked, [0, false])
            compare(table.rows.map(r => r[0]), ["b", "a"], "the table leaves sorting to its caller")
        }

        function test_cellTap() {
            const table = makeTable()
            let tapped = null
            table.cellClicked.connect((r, c) => tapped = [r, c])
            tryVerify(() => table.rowView.itemAtIndex(1) !== null)
            const first = table.rowView.itemAtIndex(1)
            mouseClick(first, table.effectiveWidths[0] + 10, first.height / 2)
            compare(tapped, [1, 1])
            verify(table.rowView.width >= 900, "at least as wide as its space")
        }

        // A long list from C++: only the rows in view (and a margin) are made, sorting happens in
        // the model, and taps report the view row, which the model maps back.
        function test_longListFromModelIsVirtualised() {
            const rows = []
            for (let i = 0; i < 5000; ++i)
                rows.push(["name " + (4999 - i), String(i % 7)])
            const model = createTemporaryObject(modelComponent, root)
            model.setRowsFromList(rows)
            const table = createTemporaryObject(tableComponent, root, { model: model })
            compare(table.rowCount, 5000)
            compare(table.rowView.count, 5000)
            tryVerify(() => table.rowView.itemAtIndex(0) !== null)
            let made = 0
            for (let i = 0; i < 5000; ++i)
                made += table.rowView.itemAtIndex(i) ? 1 : 0
            verify(made > 0 && made < 40, "rows made: " + made)
            table.sort.connect((column, ascending) => model.sortBy(column, ascending,
                column === 1 ? VtlTableSort.Number : VtlTableSort.Text))
            mouseClick(headings(table)[1])
            compare(model.cells(0)[1], "0")
            compare(model.cells(4999)[1], "6")
            mouseClick(headings(table)[1])
            compare(model.cells(0)[1], "6")
            // "name 0" was set last; text order puts "name 0" before "name 1".
            mouseClick(headings(table)[0])
            compare(model.cells(0)[0], "name 0")
            compare(model.sourceRow(0), 4999)
            let tapped = null
            table.cellClicked.connect((r, c) => tapped = [r, c])
            table.rowView.positionViewAtIndex(0, ListView.Beginning)
            tryVerify(() => table.rowView.itemAtIndex(0) !== null)
            const first = table.rowView.itemAtIndex(0)
            mouseClick(first, 10, first.height / 2)
            compare(tapped, [0, 0])
            // Scrolled far down, the rows shown are those of that place.
            table.rowView.positionViewAtIndex(4000, ListView.Beginning)
            tryVerify(() => table.rowView.itemAtIndex(4000) !== null)
            compare(table.rowView.itemAtIndex(4000).modelData[0], model.cells(4000)[0])
        }

        function test_chipSelectionOrderAndQuery() {
            const selection = createTemporaryObject(selectionComponent, root)
            const vehicleTypes = { title: "Vehicle Type", filters: [
                { label: "Van", value: 3, filterName: "VehicleTypeId", selected: false },
                { label: "Truck", value: 4, filterName: "VehicleTypeId", selected: false } ] }
            const pools = { title: "Pool", filters: [
                { label: "Pool X", value: "X", filterName: "PoolId", selected: false } ] }
            const types = createTemporaryObject(chipsComponent, root, { group: vehicleTypes, selectedFilters: selection })
            const poolChips = createTemporaryObject(chipsComponent, root, { group: pools, selectedFilters: selection, y: 200 })
            const chip = (container, label) => findChip(container, label)

            mouseClick(chip(types, "Van"))
            mouseClick(chip(poolChips, "Pool X"))
            compare(selection.generateFiltersString(), "Filter=VehicleTypeId%28%3D%293&Filter=PoolId%28%3D%29X&")
            verify(types.group.filters[0].selected, "the chip marks its filter")

            // Select, deselect, select in one opening: one entry, now last.
            mouseClick(chip(types, "Van"))
            mouseClick(chip(types, "Van"))
            compare(selection.count, 2)
            compare(selection.generateFiltersString(), "Filter=PoolId%28%3D%29X&Filter=VehicleTypeId%28%3D%293&")
            compare(FilterHelpers.generateFiltersString(selection.filters), selection.generateFiltersString())
            compare(FilterHelpers.generateFiltersString([]), "")
        }

        function test_reopenedSheetDeselectsEarlierChoice() {
            const selection = createTemporaryObject(selectionComponent, root)
            selection.setSelected({ label: "Berlin", value: "ou-1", filterName: "OrgUnitId" }, true)
            // The sheet opens again with new filter objects, marked from the chosen list.
            const rebuilt = [{ label: "Berlin", value: "ou-1", filterName: "OrgUnitId" }]
            rebuilt[0].selected = selection.contains(rebuilt[0])
            const chips = createTemporaryObject(chipsComponent, root,
                { group: { title: "Org. Unit", filters: rebuilt }, selectedFilters: selection })
            const berlin = findChip(chips, "Berlin")
            verify(berlin.checked, "chosen earlier, shown chosen")
            berlin.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(selection.count, 0)
            compare(selection.generateFiltersString(), "")
        }

        function findChip(item, label) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.Accessible.role === Accessible.CheckBox && c.Accessible.name === label)
                    return c
                const found = findChip(c, label)
                if (found)
                    return found
            }
            return null
        }
    }
}
