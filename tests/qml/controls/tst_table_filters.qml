import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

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

        function findNamed(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName === name)
                    return c
                const found = findNamed(c, name)
                if (found)
                    return found
            }
            return null
        }

        // The text item of a cell of a row in view.
        function cellText(table, row, column) {
            table.rowView.positionViewAtIndex(row, ListView.Contain)
            const cellOf = () => {
                const rowItem = table.rowView.itemAtIndex(row)
                const cell = rowItem ? findNamed(rowItem, "tableCell:" + column) : null
                return cell ? findNamed(cell, "tableCellText") : null
            }
            tryVerify(() => cellOf() !== null, 5000, "row " + row + " is drawn")
            return cellOf()
        }

        function longRows() {
            const rows = []
            for (let i = 0; i < 300; ++i)
                rows.push(["p" + i, "p" + i + "@x.test", "Unit " + (i % 3)])
            rows[250][1] = "alexandra.wilhelmina.schneider@vantrel-north.test"
            return rows
        }

        // The columns are measured from the rows shown: also when the list comes after an empty
        // one, from a model, and beyond the first rows. A sort keeps them; no script error on the way.
        function test_columnsFitTheirLongestCellAndStayOnSort_data() {
            return [ { tag: "rows after an empty list", model: false },
                     { tag: "model", model: true } ]
        }

        function test_columnsFitTheirLongestCellAndStayOnSort(data) {
            failOnWarning(/.*/)
            const table = createTemporaryObject(tableComponent, root,
                { columns: ["Name", "Email", "Unit"], width: 700, rows: [["a", "a@x.test", "U"]] })
            const rows = longRows()
            if (data.model) {
                const model = createTemporaryObject(modelComponent, root)
                model.setRowsFromList(rows)
                table.model = model
                table.sort.connect((column, ascending) => model.sortBy(column, ascending))
            } else {
                table.rows = []
                table.rows = rows
                table.sort.connect((column, ascending) => table.rows = VtlTableSort.sortRows(table.rows, column, ascending))
            }
            tryVerify(() => table.rowView.count === 300)
            const at = data.model ? 250 : table.rows.findIndex(r => r[1].startsWith("alexandra"))
            const text = cellText(table, at, 1)
            verify(text, "the cell is drawn")
            compare(text.text, rows[250][1])
            verify(!text.truncated, "the longest e-mail is shown whole")
            verify(text.implicitWidth <= text.width, text.implicitWidth + " fits in " + text.width)
            const widths = table.effectiveWidths.slice()
            verify(widths[1] >= text.implicitWidth)
            mouseClick(headings(table)[1])
            mouseClick(headings(table)[2])
            compare(table.effectiveWidths, widths, "a sort moves no column")
            // The list emptied again: nothing breaks.
            if (data.model)
                table.model.setRowsFromList([])
            else
                table.rows = []
            tryVerify(() => table.rowView.count === 0)
        }

        // The sideways scroll bar has a strip of its own: at the end of the list the last row lies
        // wholly above it. A table that fits shows no bar.
        function test_sideScrollBarKeepsItsOwnRoom() {
            failOnWarning(/.*/)
            const rows = longRows().slice(0, 40)
            const narrow = createTemporaryObject(tableComponent, root,
                { columns: ["Name", "Email", "Unit"], width: 260, height: 300, rows: rows })
            const bar = narrow.horizontalScrollBar
            verify(bar.visible, "columns beyond the edge: the bar shows")
            verify(bar.width > 0 && bar.height > 0)
            narrow.rowView.positionViewAtEnd()
            tryVerify(() => narrow.rowView.itemAtIndex(39) !== null)
            verify(Frames.rendered(narrow))
            const last = narrow.rowView.itemAtIndex(39)
            const lastBottom = last.mapToItem(narrow, 0, last.height).y
            const barTop = bar.mapToItem(narrow, 0, 0).y
            verify(lastBottom <= barTop + 0.5, "last row ends at " + lastBottom + ", the bar starts at " + barTop)
            verify(narrow.rowView.mapToItem(narrow, 0, narrow.rowView.height).y <= barTop + 0.5)

            const wide = createTemporaryObject(tableComponent, root,
                { columns: ["Name", "Trips"], width: 900, height: 300, rows: [["a", "1"]] })
            verify(!wide.horizontalScrollBar.visible, "everything fits: no bar")
        }

        // Given the key of each row, a new list keeps the record at the top of the view where it
        // was, also when it comes after an empty list and stands elsewhere in the new one.
        function test_newListKeepsTheTopRecord() {
            failOnWarning(/.*/)
            let shown = []
            const make = (n, first) => {
                const list = []
                for (let i = 0; i < n; ++i)
                    list.push({ id: "r" + (first + i), name: "row " + (first + i) })
                return list
            }
            const table = createTemporaryObject(tableComponent, root,
                { columns: ["Name"], width: 400, height: 300 })
            table.rowKey = (row) => shown[row] ? shown[row].id : undefined
            const show = (list) => { shown = list; table.rows = list.map(r => [r.name]) }
            show(make(60, 10))
            table.rowView.contentY = 20 * table.rowHeight + 10
            compare(Math.floor(table.rowView.contentY / table.rowHeight), 20)
            show([])
            // Five more records before it: "r30" now stands at 25.
            show(make(65, 5))
            compare(table.rowView.contentY, 25 * table.rowHeight + 10)
            tryVerify(() => table.rowView.itemAtIndex(25) !== null)
            compare(table.rowView.indexAt(10, table.rowView.contentY + 1), 25)
            // A record that is gone: the list starts at its top.
            show(make(30, 100))
            compare(table.rowView.contentY, 0)
        }

        // A label longer than the sheet is cut with an ellipsis inside the sheet's width; the tooltip
        // tells it whole.
        function test_longChipLabelIsElidedWithATooltip() {
            failOnWarning(/.*/)
            const label = "Operations East Workshop Night Shift Reserve Depot Unit North"
            const chips = createTemporaryObject(chipsComponent, root, { width: 268, group: { title: "Org. Unit",
                filters: [ { label: label, value: "ou-9", filterName: "OrgUnitId", selected: false },
                           { label: "Short", value: "ou-1", filterName: "OrgUnitId", selected: false } ] } })
            const longChip = findChip(chips, label)
            const shortChip = findChip(chips, "Short")
            verify(longChip.width > 0 && longChip.width <= chips.width, "the chip stays inside: " + longChip.width)
            verify(longChip.contentItem.truncated, "the label is cut")
            verify(!shortChip.contentItem.truncated)
            verify(!longChip.ToolTip.visible)
            mouseMove(longChip, longChip.width / 2, longChip.height / 2)
            tryVerify(() => longChip.ToolTip.visible)
            compare(longChip.ToolTip.text, label)
            mouseMove(shortChip, shortChip.width / 2, shortChip.height / 2)
            tryVerify(() => !longChip.ToolTip.visible)
            verify(!shortChip.ToolTip.visible, "a label shown whole has no tooltip")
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
