import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

// The planning chart in a real window: where bars, cards and dots land, their texts, the
// selection of a run of cells, the arrows, the taps and the filter sheet.
Item {
    id: root
    width: 1400
    height: 900

    // Monday 14 December 2026, 09:30 local, for seven days.
    readonly property date monday: new Date(2026, 11, 14, 9, 30)
    readonly property int day: 24 * 3600 * 1000

    Component {
        id: chartComponent
        GanttChart {
            width: 1400
            height: 900
            title: "Vehicles"
            startDate: root.monday
            endDate: new Date(root.monday.getTime() + 7 * root.day)
            itemBuilder: Component {
                Text {
                    property var rowItem
                    property int rowIndex
                    objectName: "heading_" + (rowItem ? rowItem.id : "")
                    text: rowItem ? rowItem.displayName : ""
                    color: "white"
                }
            }
        }
    }

    // The chart with the planning screen's row headings; a booking asked for is told by root.
    signal bookingAsked(var vehicle)
    Component {
        id: headedChartComponent
        GanttChart {
            width: 1400
            height: 900
            title: "Vehicles"
            startDate: root.monday
            endDate: new Date(root.monday.getTime() + 7 * root.day)
            itemBuilder: Component {
                VehicleRowHeading { onCreateAssignmentClicked: (vehicle) => root.bookingAsked(vehicle) }
            }
        }
    }
    // The chart between two stops of the window's Tab chain, holding the focus as a screen
    // that shows it gives it.
    Component {
        id: chainedChartComponent
        FocusScope {
            property alias chart: chained
            width: 1400
            height: 900
            Button { id: before; objectName: "stopBefore"; text: "Before" }
            GanttChart {
                id: chained
                y: before.height
                width: 1400
                height: 900 - 2 * before.height
                focus: true
                title: "Vehicles"
                startDate: root.monday
                endDate: new Date(root.monday.getTime() + 7 * root.day)
                itemBuilder: Component { VehicleRowHeading {} }
            }
            Button { objectName: "stopAfter"; y: 900 - height; text: "After" }
        }
    }
    Component { id: signalSpyComponent; SignalSpy {} }
    SignalSpy { id: bookingSpy; target: root; signalName: "bookingAsked" }

    Component {
        id: headingComponent
        VehicleRowHeading { width: 224; height: 119 }
    }

    SignalSpy { id: cellsSpy; signalName: "cellsSelected" }
    SignalSpy { id: rangeSpy; signalName: "dateRangeChanged" }
    SignalSpy { id: barSpy; signalName: "assignmentTap" }
    SignalSpy { id: caseSpy; signalName: "caseTap" }
    SignalSpy { id: dotSpy; signalName: "mileageReportTap" }
    SignalSpy { id: filterSpy; signalName: "filterSelected" }
    SignalSpy { id: applySpy; signalName: "filterApply" }

    TestCase {
        id: test
        name: "GanttChart"
        when: windowShown

        property var chart: null

        function cleanup() {
            while (Util.openCount > 0)
                Util.pop(chart)
            // A closing surface's barrier takes every click until it is gone.
            tryCompare(Util, "onScreenCount", 0, 15000)
        }

        // The chart's records, given as plain data, as the shared lists the chart takes.
        function records(properties) {
            const out = Object.assign({}, properties)
            const builders = { items: ChartRecords.vehicles, assignments: ChartRecords.assignments,
                               cases: ChartRecords.cases, mileageReports: ChartRecords.mileageReports }
            for (const key in builders) {
                if (out[key] !== undefined)
                    out[key] = builders[key](out[key])
            }
            return out
        }

        function make(properties) {
            chart = createTemporaryObject(chartComponent, root, records(properties || {}))
            verify(chart)
            for (const spy of [cellsSpy, rangeSpy, barSpy, caseSpy, dotSpy, filterSpy, applySpy]) {
                spy.clear()
                spy.target = chart
            }
            tryVerify(() => chart.body.ready)
            return chart
        }

        function vehicles(n) {
            const list = []
            for (let i = 0; i < n; ++i)
                list.push({ id: "v" + i, displayName: "Vehicle " + i })
            return list
        }

        function fuzzy(actual, expected, what) {
            verify(Math.abs(actual - expected) < 0.01, what + ": " + actual + " != " + expected)
        }

        function test_layout() {
            make({ items: vehicles(2) })
            compare(chart.numberOfDays, 7)
            fuzzy(chart.itemListContainerWidth, 0.16 * 1400, "heading column")
            fuzzy(chart.cellWidth, (1400 - 224) / 7 - 20 / 7, "cell width")
            const labels = []
            for (let i = 0; i < 7; ++i)
                labels.push(findChild(chart, "dayLabel" + i).text)
            compare(labels, ["Mon 14", "Tue 15", "Wed 16", "Thu 17", "Fri 18", "Sat 19", "Sun 20"])
            compare(findChild(chart, "monthLabel").text, "Dec")
            compare(findChild(chart, "ganttBox").height, 2 * 120 + 120)
            tryVerify(() => findChild(chart, "heading_v1") !== null)
            compare(findChild(chart, "heading_v1").text, "Vehicle 1")
        }

        function test_month_of_first_day() {
            const start = new Date(2026, 11, 28, 8, 0)
            make({ items: vehicles(1), startDate: start, endDate: new Date(start.getTime() + 7 * day) })
            compare(findChild(chart, "monthLabel").text, "Dec")
            compare(findChild(chart, "dayLabel6").text, "Sun 3")
        }

        function test_no_items() {
            make({ items: [] })
            compare(findChild(chart, "ganttBox").height, 120)
            compare(chart.body.height, 0)
        }

        function test_positions_data() {
            const cw = (1400 - 224) / 7 - 20 / 7
            return [
                { tag: "across two days", start: "2026-12-14T10:00:00", end: "2026-12-15T14:00:00",
                  x: 10 / 24 * cw, width: (14 + 24 - 10) / 24 * cw },
                { tag: "ends in hour 0: whole columns", start: "2026-12-14T00:00:00", end: "2026-12-16T00:00:00",
                  x: 0, width: 3 * cw },
                { tag: "minutes do not count", start: "2026-12-14T14:59:00", end: "2026-12-15T10:45:00",
                  x: 14 / 24 * cw, width: 20 / 24 * cw },
                // Into the next day, so that it reaches into the window (which compares instants)
                // in every zone the tests may run in.
                { tag: "UTC-read time keeps its UTC hour", start: "2026-12-14T10:00:00Z", end: "2026-12-15T16:00:00Z",
                  x: 10 / 24 * cw, width: (16 + 24 - 10) / 24 * cw },
                { tag: "starts before the window, drawn in full", start: "2026-12-12T12:00:00", end: "2026-12-14T12:00:00",
                  x: -1.5 * cw, width: 2 * cw },
                { tag: "ended before the window start", start: "2026-12-14T07:00:00", end: "2026-12-14T09:00:00",
                  hidden: true },
                { tag: "starts after the window end", start: "2026-12-21T10:00:00", end: "2026-12-21T12:00:00",
                  hidden: true },
                { tag: "end before start", start: "2026-12-15T10:00:00", end: "2026-12-14T10:00:00", hidden: true },
                { tag: "unknown vehicle", start: "2026-12-14T10:00:00", end: "2026-12-14T12:00:00",
                  vehicle: "nobody", hidden: true }
            ]
        }

        function test_positions(data) {
            const vehicle = data.vehicle || "v1"
            make({ items: vehicles(3),
                   assignments: [{ id: 7, label: "Team A", resourceId: vehicle, start: data.start, end: data.end }],
                   cases: [{ id: 8, name: "Brakes", vehicleId: vehicle, comment: "front",
                             startTime: data.start, expectedEndTime: data.end, endTime: data.end }] })
            const bar = chart.body.elementRect("bar", 0)
            const card = chart.body.elementRect("card", 0)
            if (data.hidden) {
                compare(bar.width, 0, "bar not drawn")
                compare(card.width, 0, "card not drawn")
                return
            }
            fuzzy(bar.x, data.x, "bar x")
            fuzzy(bar.width, data.width, "bar width")
            fuzzy(bar.y, 120 + 12, "bar top")
            compare(bar.height, 100)
            fuzzy(card.x, data.x, "card x")
            fuzzy(card.width, Math.max(120, data.width), "card width")
            fuzzy(card.y, 120 + 20.4, "card top")
            compare(card.height, 80)
        }

        // Only the rows in view exist: far down the list the reused headings, bars and hit tests
        // belong to the rows shown, by pointer scrolling and by keys alike.
        function test_rows_far_down_the_list() {
            const n = 2000
            const entries = []
            for (let i = 0; i < n; ++i)
                entries.push({ id: 1000 + i, label: "Team " + i, resourceId: "v" + i,
                               start: "2026-12-15T10:00:00", end: "2026-12-16T10:00:00" })
            make({ items: vehicles(n), assignments: entries })
            const flick = chart.flickable
            flick.contentY = 10 + 120 + 1500 * 120
            tryCompare(chart.body, "firstRowInView", 1500)
            // Shown first with the rows about the view only, the chart indexes all of them next.
            tryVerify(() => chart.body.ready)
            let heading = null
            tryVerify(() => (heading = findChild(chart, "heading_v1500")) !== null && heading.visible)
            compare(heading.text, "Vehicle 1500")
            const texts = chart.body.shownLabels("bar").map(l => l.text)
            verify(texts.indexOf("Team 1500") >= 0, "the bar of the row in view is labelled")
            verify(texts.indexOf("Team 10") < 0, "rows far out of view have no labels")
            // A short scroll stays inside the rows already drawn: the row it brings into view
            // is labelled all the same.
            flick.contentY += 2 * 120
            const last = Math.floor((chart.body.viewTop + chart.body.viewHeight) / 120)
            tryVerify(() => chart.body.shownLabels("bar").some(l => l.text === "Team " + last))
            flick.contentY -= 2 * 120
            const hit = chart.body.elementAt(1.5 * chart.cellWidth, 1500 * 120 + 60)
            compare(hit.kind, "bar")
            compare(hit.index, 1500)

            chart.forceActiveFocus()
            keyClick(Qt.Key_End)
            compare(flick.contentY, flick.contentHeight - flick.height)
            tryVerify(() => findChild(chart, "heading_v" + (n - 1)) !== null)
            verify(chart.body.shownLabels("bar").map(l => l.text).indexOf("Team " + (n - 1)) >= 0)
            keyClick(Qt.Key_Home)
            compare(flick.contentY, 0)
            keyClick(Qt.Key_PageDown)
            compare(flick.contentY, flick.height - 120)
        }

        // A bar or case that began before the window keeps its texts on the part in view.
        function test_texts_of_records_begun_before_the_window() {
            make({ items: vehicles(1),
                   assignments: [{ id: 1, label: "Team A", resourceId: "v0",
                                   start: "2026-12-12T10:00:00", end: "2026-12-15T12:00:00" }],
                   cases: [{ id: 2, name: "Brakes", vehicleId: "v0", startTime: "2026-12-13T08:00:00",
                             expectedEndTime: "2026-12-14T16:00:00", endTime: "2026-12-14T16:00:00" }] })
            verify(chart.body.elementRect("bar", 0).x < 0)
            const bar = chart.body.shownLabels("bar").find(l => l.text === "Team A")
            verify(bar, "the bar's name is shown")
            fuzzy(bar.rect.x, 6, "name at the body's left edge")
            const card = chart.body.shownLabels("card").find(l => l.text === "Brakes")
            verify(card, "the case's name is shown")
            fuzzy(card.rect.x, 6, "case name at the body's left edge")
        }

        // A name wider than its bar is shrunk until it fits; a short one keeps its style's size,
        // and so does a name once the bar grows wide enough for it.
        TextMetrics { id: metrics }
        function test_label_sizes_fit_their_bars() {
            const longName = "A team name far too longName for a bar of three hours"
            make({ items: vehicles(2),
                   assignments: [{ id: 1, label: longName, resourceId: "v0",
                                   start: "2026-12-15T10:00:00", end: "2026-12-15T13:00:00" },
                                 { id: 2, label: "Team B", resourceId: "v1",
                                   start: "2026-12-15T10:00:00", end: "2026-12-16T10:00:00" }] })
            const narrowLabel = chart.body.shownLabels("bar").find(l => l.text === longName)
            const shortLabel = chart.body.shownLabels("bar").find(l => l.text === "Team B")
            verify(narrowLabel && shortLabel)
            compare(shortLabel.pixelSize, 14)
            verify(narrowLabel.pixelSize < 14 && narrowLabel.pixelSize >= 5, "shrunk: " + narrowLabel.pixelSize)
            metrics.font.bold = true
            metrics.font.pixelSize = narrowLabel.pixelSize
            metrics.text = longName
            verify(narrowLabel.pixelSize === 5 || metrics.advanceWidth <= narrowLabel.rect.width,
                   metrics.advanceWidth + " > " + narrowLabel.rect.width)

            chart.assignments = ChartRecords.assignments([{ id: 1, label: longName, resourceId: "v0",
                                   start: "2026-12-15T10:00:00", end: "2026-12-19T10:00:00" }])
            tryVerify(() => chart.body.ready && chart.body.shownLabels("bar").some(l => l.text === longName && l.pixelSize === 14))
        }

        // Label places go from records that left the view to those that came in: at every stop of
        // a scroll each text drawn is its record's, in its record's size and weight, where the
        // record's label lies (names repeat from row to row, some shrunk to fit a short bar).
        function test_reused_labels_show_their_records() {
            const names = ["Team A", "Team B", "A team with a name too long for a short bar", "Team A"]
            const bars = [], cases = []
            for (let i = 0; i < 120; ++i) {
                bars.push({ id: 1 + i, label: names[i % names.length], resourceId: "v" + i,
                            start: "2026-12-15T10:00:00", end: i % 3 === 0 ? "2026-12-15T14:00:00" : "2026-12-17T10:00:00" })
                if (i % 2 === 0)
                    cases.push({ id: 500 + i, name: names[(i / 2) % names.length], vehicleId: "v" + i,
                                 startTime: "2026-12-18T08:00:00", expectedEndTime: "2026-12-19T16:00:00",
                                 endTime: "2026-12-19T16:00:00" })
            }
            make({ items: vehicles(120), assignments: bars, cases: cases })
            const drawn = () => Array.from(chart.body.children).filter(c => c.labelText !== undefined && c.visible)
                                      .map(c => [c.x, c.y, c.text, c.font.pixelSize, c.font.bold].join("|")).sort()
            const expected = () => {
                const out = []
                for (const kind of ["bar", "card"]) {
                    for (const l of chart.body.shownLabels(kind)) {
                        if (l.rect.width > 4)
                            out.push([l.rect.x, l.rect.y, l.text, l.pixelSize, l.style === 0 || l.style === 2].join("|"))
                    }
                }
                return out.sort()
            }
            const flick = chart.flickable
            for (let stop = 0; stop < 14; ++stop) {
                flick.contentY = Math.min(flick.contentHeight - flick.height, stop * 7.5 * 120)
                tryVerify(() => chart.body.ready)
                const want = expected()
                verify(want.length > 10, "labels in view at stop " + stop)
                compare(drawn(), want, "stop " + stop)
            }
        }

        // The owner rebuilds the chart with a moved window or new data: the run being picked stays.
        function test_selection_survives_a_rebuild() {
            make({ items: vehicles(2) })
            const cw = chart.cellWidth
            mouseDoubleClickSequence(chart.body, 1 * cw + 5, 60)
            mouseMove(chart.body, 3 * cw + 5, 60)
            compare(chart.selectedCells.map(c => c.column), [1, 2, 3])
            chart.startDate = new Date(root.monday.getTime() + day)
            chart.endDate = new Date(root.monday.getTime() + 8 * day)
            chart.items = ChartRecords.vehicles(vehicles(3))
            tryVerify(() => chart.body.ready)
            verify(chart.isSelecting)
            compare(chart.selectedCells.map(c => c.column), [1, 2, 3])
        }

        function test_window_across_months() {
            const start = new Date(2027, 0, 30, 9, 0)
            make({ items: vehicles(1), startDate: start, endDate: new Date(start.getTime() + 7 * day),
                   assignments: [{ id: 1, label: "", resourceId: "v0",
                                   start: "2027-02-02T00:00:00", end: "2027-02-02T12:00:00" }] })
            fuzzy(chart.body.elementRect("bar", 0).x, 3 * chart.cellWidth, "day offset 3")
        }

        function test_minimum_card_width() {
            make({ items: vehicles(1),
                   cases: [{ id: 1, vehicleId: "v0", startTime: "2026-12-15T10:00:00",
                             expectedEndTime: "2026-12-15T11:00:00", endTime: "2026-12-15T11:00:00" }] })
            const card = chart.body.elementRect("card", 0)
            fuzzy(card.x, chart.cellWidth + 10 / 24 * chart.cellWidth, "card x")
            compare(card.width, 120)
        }

        function test_dots_and_tooltip() {
            make({ items: vehicles(2),
                   mileageReports: [
                       { id: 3, vehicleId: "v1", time: "2026-12-15T12:00:00", measuringUnit: "km", value: 12345 },
                       { id: 4, vehicleId: "v1", time: "2026-12-14T09:00:00", measuringUnit: "km", value: 1 },
                       { id: 5, vehicleId: "v1", time: "2026-12-21T10:00:00", measuringUnit: "km", value: 2 }] })
            const dot = chart.body.elementRect("dot", 0)
            fuzzy(dot.x, 1.5 * chart.cellWidth, "dot x")
            compare(dot.y, 120)
            compare(dot.width, 20)
            compare(dot.height, 15)
            compare(chart.body.elementRect("dot", 1).width, 0, "before the window start")
            compare(chart.body.elementRect("dot", 2).width, 0, "after the window end")
            mouseMove(chart.body, dot.x + 10, dot.y + 7)
            tryCompare(chart.body, "hoveredReportText", "12345.0 km")
            mouseMove(chart.body, dot.x + 200, dot.y + 60)
            tryCompare(chart.body, "hoveredReportText", "")
        }

        function test_texts_and_fallbacks() {
            make({ items: vehicles(1),
                   assignments: [{ id: 1, label: "", resourceId: "v0",
                                   start: "2026-12-14T10:00:00", end: "2026-12-15T14:05:00" }],
                   cases: [{ id: 2, vehicleId: "v0", startTime: "2026-12-17T09:05:00",
                             expectedEndTime: "2026-12-18T10:00:00", endTime: "2026-12-18T10:00:00" }] })
            const bars = chart.body.shownLabels("bar").map(l => l.text)
            compare(bars, ["Operator Name", "Dec 14, 2026 10:0 - Dec 15, 2026 14:5"])
            const cards = chart.body.shownLabels("card").map(l => l.text)
            compare(cards, ["Case name", "", "Dec 17, 2026 9:5 - Dec 18, 2026 10:0"])
        }

        function test_selection() {
            make({ items: vehicles(3) })
            const cw = chart.cellWidth
            const at = (row, column) => [column * cw + cw / 2, row * 120 + 60]
            const cells = () => chart.selectedCells.map(c => c.row + ":" + c.column)

            // A single tap before any double tap does nothing.
            mouseClick(chart.body, ...at(0, 1))
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            compare(cellsSpy.count, 0)
            verify(!chart.isSelecting)

            mouseDoubleClickSequence(chart.body, ...at(0, 2))
            verify(chart.isSelecting)
            compare(cells(), ["0:2"])
            mouseMove(chart.body, ...at(0, 5))
            compare(cells(), ["0:2", "0:3", "0:4", "0:5"])
            mouseMove(chart.body, ...at(1, 6))
            compare(cells(), ["0:2", "0:3", "0:4", "0:5"], "another row right of the run changes nothing")
            mouseMove(chart.body, ...at(0, 3))
            compare(cells(), ["0:2", "0:3"], "back left: every cell right of the column goes")
            mouseMove(chart.body, ...at(0, 5))
            compare(cells(), ["0:2", "0:3", "0:4", "0:5"])
            mouseClick(chart.body, ...at(0, 4))
            tryCompare(cellsSpy, "count", 1)
            const [start, end, item] = cellsSpy.signalArguments[0]
            compare(start.getTime(), root.monday.getTime() + 2 * day)
            compare(end.getTime(), root.monday.getTime() + 5 * day)
            compare(item.id, "v0")
            verify(!chart.isSelecting)
            compare(cells(), [])
        }

        function test_selection_left_of_its_first_cell() {
            make({ items: vehicles(3) })
            const cw = chart.cellWidth
            mouseDoubleClickSequence(chart.body, 3 * cw + 5, 60)
            mouseMove(chart.body, 5 * cw + 5, 60)
            mouseMove(chart.body, 1 * cw + 5, 60)
            compare(chart.selectedCells.map(c => c.column), [1], "the hovered cell alone")
            mouseMove(chart.body, 2 * cw + 5, 60)
            compare(chart.selectedCells.map(c => c.column), [1, 2])
            mouseClick(chart.body, 2 * cw + 5, 60)
            tryCompare(cellsSpy, "count", 1)
            compare(cellsSpy.signalArguments[0][0].getTime(), root.monday.getTime() + 1 * day)
            compare(cellsSpy.signalArguments[0][1].getTime(), root.monday.getTime() + 2 * day)
        }

        function test_arrows() {
            make({ items: vehicles(1) })
            mouseClick(findChild(chart, "rightArrow"))
            compare(rangeSpy.count, 1)
            compare(rangeSpy.signalArguments[0][0].getTime(), root.monday.getTime() + day)
            compare(rangeSpy.signalArguments[0][1].getTime(), root.monday.getTime() + 8 * day)
            mouseClick(findChild(chart, "leftArrow"))
            compare(rangeSpy.signalArguments[1][0].getTime(), root.monday.getTime() - day)
            compare(rangeSpy.signalArguments[1][1].getTime(), root.monday.getTime() + 6 * day)
            compare(chart.startDate.getTime(), root.monday.getTime(), "the chart does not move itself")
        }

        function test_taps_topmost_first() {
            make({ items: vehicles(1),
                   assignments: [{ id: 11, label: "Team", resourceId: "v0",
                                   start: "2026-12-14T10:00:00", end: "2026-12-16T10:00:00" }],
                   cases: [{ id: 22, name: "Tyres", vehicleId: "v0", startTime: "2026-12-15T10:00:00",
                             expectedEndTime: "2026-12-16T10:00:00", endTime: "2026-12-16T10:00:00" }],
                   mileageReports: [{ id: 33, vehicleId: "v0", time: "2026-12-17T10:00:00",
                                      measuringUnit: "km", value: 5 }] })
            const bar = chart.body.elementRect("bar", 0)
            const card = chart.body.elementRect("card", 0)
            const dot = chart.body.elementRect("dot", 0)
            mouseClick(chart.body, bar.x + 5, bar.y + 50)
            compare(barSpy.count, 1)
            compare(barSpy.signalArguments[0][0].id, 11)
            mouseClick(chart.body, card.x + 10, card.y + 40)
            compare(caseSpy.count, 1)
            compare(caseSpy.signalArguments[0][0].id, 22)
            compare(barSpy.count, 1, "the card lies above the bar")
            mouseClick(chart.body, dot.x + 10, dot.y + 7)
            compare(dotSpy.count, 1)
            compare(dotSpy.signalArguments[0][0].value, 5)
        }

        // Two records of a kind that overlap in a row share it in two lanes, each opened by a
        // click on its own; a third that overlaps neither keeps the whole row.
        function test_overlaps_share_the_row_data() {
            const times = [["2026-12-14T10:00:00", "2026-12-16T10:00:00"], ["2026-12-15T10:00:00", "2026-12-17T10:00:00"],
                           ["2026-12-18T10:00:00", "2026-12-19T10:00:00"]]
            const cases = times.map((t, i) => ({ id: 21 + i, name: "Case " + i, vehicleId: "v0",
                                                 startTime: t[0], expectedEndTime: t[1], endTime: t[1] }))
            return [
                { tag: "bars", kind: "bar", spy: barSpy, top: 12, full: 100, lane: 50,
                  records: { assignments: times.map((t, i) => ({ id: 11 + i, label: "Team " + i, resourceId: "v0",
                                                                 start: t[0], end: t[1] })) } },
                { tag: "cards", kind: "card", spy: caseSpy, top: 20.4, full: 80, lane: 40, records: { cases: cases } },
                { tag: "dots in one hour", kind: "dot", spy: dotSpy, top: 0, full: 15, lane: 15,
                  records: { mileageReports: ["2026-12-15T10:00:00", "2026-12-15T10:40:00", "2026-12-18T10:00:00"].map(
                                 (t, i) => ({ id: 31 + i, vehicleId: "v0", time: t, measuringUnit: "km", value: i })) } }
            ]
        }

        function test_overlaps_share_the_row(data) {
            const properties = data.records
            properties.items = vehicles(2)
            make(properties)
            const first = chart.body.elementRect(data.kind, 0)
            const second = chart.body.elementRect(data.kind, 1)
            const apart = chart.body.elementRect(data.kind, 2)
            fuzzy(first.y, data.top, "first lane top")
            fuzzy(first.height, data.lane, "first lane height")
            fuzzy(second.y, data.top + data.lane, "second lane top")
            fuzzy(second.height, data.lane, "second lane height")
            fuzzy(apart.y, data.top, "the record apart keeps its top")
            fuzzy(apart.height, data.full, "the record apart keeps its height")
            // Where both lie over the same hours, a click on each lane opens that one.
            for (const index of [0, 1]) {
                // Aim only once the chart's hit test, laid out for its final size, names the
                // record under the point: a click on a chart still settling lands elsewhere.
                let x = 0
                let y = 0
                tryVerify(() => {
                    const lanes = [chart.body.elementRect(data.kind, 0), chart.body.elementRect(data.kind, 1)]
                    x = Math.max(lanes[0].x, lanes[1].x) + 8
                    y = lanes[index].y + lanes[index].height / 2
                    const hit = chart.body.elementAt(x, y)
                    return hit.kind === data.kind && hit.index === index
                }, 15000, "the hit test names lane " + index)
                verify(Frames.rendered(chart))
                data.spy.clear()
                mouseClick(chart.body, x, y)
                compare(data.spy.count, 1, "one tap for lane " + index)
                compare(data.spy.signalArguments[0][0].id, [11, 21, 31][["bar", "card", "dot"].indexOf(data.kind)] + index)
            }
        }

        // A screen reader reads an icon out of its row: its name says which vehicle it is for.
        function test_row_icons_name_their_vehicle() {
            const heading = createTemporaryObject(headingComponent, root,
                                                  { rowItem: { id: "v1", displayName: "Master 001" }, rowIndex: 0 })
            verify(heading)
            compare(findChild(heading, "createCaseButton").Accessible.name, "New case for Master 001")
            compare(findChild(heading, "createAssignmentButton").Accessible.name, "New booking for Master 001")
            compare(findChild(heading, "createMileageReportButton").Accessible.name, "New mileage report for Master 001")
            heading.rowItem = { id: "v2", licencePlate: "B-VT 2" }
            compare(findChild(heading, "createAssignmentButton").Accessible.name, "New booking for B-VT 2")
        }

        // The row of the heading that holds the focus, and whether it lies inside the view.
        function focusedRowInView() {
            let item = root.Window.activeFocusItem
            while (item && item.rowIndex === undefined)
                item = item.parent
            if (!item)
                return { row: -1 }
            const p = item.mapToItem(chart.flickable, 0, 0)
            return { row: item.rowIndex, inView: p.y >= 0 && p.y + item.height <= chart.flickable.height + 1 }
        }

        // Keys act on the vehicle whose icon took the focus, not on whatever row its reused
        // heading shows after a scroll; Tab walks the rows in order, each scrolled into view.
        function test_focus_follows_the_vehicle() {
            chart = createTemporaryObject(headedChartComponent, root, records({ items: vehicles(200) }))
            verify(chart)
            tryVerify(() => chart.body.ready && findChild(chart, "rowHeading0") !== null)
            bookingSpy.clear()
            const plus = findChild(findChild(chart, "rowHeading0"), "createAssignmentButton")
            plus.forceActiveFocus(Qt.TabFocusReason)
            verify(plus.activeFocus)
            keyClick(Qt.Key_PageDown)
            verify(chart.flickable.contentY > 0)
            keyClick(Qt.Key_Space)
            compare(bookingSpy.count, 0, "no other vehicle's booking")
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Space)
            compare(bookingSpy.count, 1)
            compare(bookingSpy.signalArguments[0][0].id, "v0")

            // From the first row's heading, Tab after Tab: the heading and its three icons, every
            // row in turn, always in view.
            findChild(findChild(chart, "rowHeading0"), "createCaseButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Backtab)
            const rows = []
            for (let i = 0; i < 4 * 12; ++i) {
                const at = focusedRowInView()
                verify(at.inView, "row " + at.row + " in view")
                rows.push(at.row)
                keyClick(Qt.Key_Tab)
            }
            const expected = []
            for (let r = 0; r < 12; ++r)
                expected.push(r, r, r, r)
            compare(rows, expected)
            verify(chart.flickable.contentY > 0, "scrolled along")
            keyClick(Qt.Key_Backtab)
            compare(focusedRowInView().row, 11)
        }

        // Every gesture of the cells by keys: the cursor over days and rows, a run of days
        // picked with Shift (as by the pointer), Enter for its booking; Ctrl+arrows pick the
        // row's records in turn and Enter opens the one picked; Enter on a heading edits its vehicle.
        function test_cells_by_keys() {
            chart = createTemporaryObject(headedChartComponent, root, records({
                items: vehicles(3),
                assignments: [{ id: 11, label: "Team", resourceId: "v1", start: "2026-12-15T10:00:00", end: "2026-12-16T10:00:00" }],
                cases: [{ id: 22, name: "Tyres", vehicleId: "v1", startTime: "2026-12-17T10:00:00",
                          expectedEndTime: "2026-12-18T10:00:00", endTime: "2026-12-18T10:00:00" }] }))
            verify(chart)
            for (const spy of [cellsSpy, barSpy, caseSpy]) {
                spy.clear()
                spy.target = chart
            }
            tryVerify(() => chart.body.ready)
            chart.body.forceActiveFocus(Qt.TabFocusReason)
            compare(chart.body.cursorRow, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare([chart.body.cursorRow, chart.body.cursorColumn], [1, 2])
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Right, Qt.ShiftModifier)
            keyClick(Qt.Key_Left, Qt.ShiftModifier)
            compare(chart.body.selectedCells.map(c => c.row + ":" + c.column), ["1:2", "1:3", "1:4"])
            keyClick(Qt.Key_Return)
            compare(cellsSpy.count, 1)
            compare(cellsSpy.signalArguments[0][0].getTime(), root.monday.getTime() + 2 * day)
            compare(cellsSpy.signalArguments[0][1].getTime(), root.monday.getTime() + 4 * day)
            compare(cellsSpy.signalArguments[0][2].id, "v1")
            compare(chart.body.isSelecting, false)

            keyClick(Qt.Key_Right, Qt.ControlModifier)
            compare(chart.body.pickedElement.kind, "bar")
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            compare(chart.body.pickedElement.kind, "card")
            keyClick(Qt.Key_Return)
            compare(caseSpy.count, 1)
            compare(caseSpy.signalArguments[0][0].id, 22)
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            keyClick(Qt.Key_Return)
            compare(barSpy.count, 1, "around to the bar")
            compare(barSpy.signalArguments[0][0].id, 11)

            // Enter alone on a cell books that day.
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Return)
            compare(cellsSpy.count, 2)
            compare(cellsSpy.signalArguments[1][0].getTime(), cellsSpy.signalArguments[1][1].getTime())

            const vehicleSpy = createTemporaryObject(signalSpyComponent, root,
                                                     { target: findChild(chart, "rowHeading2").children[1].item,
                                                       signalName: "vehicleClicked" })
            findChild(chart, "rowHeading2").children[1].item.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(vehicleSpy.count, 1)
            compare(vehicleSpy.signalArguments[0][0].id, "v2")
        }

        // The cursor's cell lies wholly inside the chart's view.
        function cursorCellInView() {
            const body = chart.body
            const p = body.mapToItem(chart.flickable, body.cursorColumn * chart.cellWidth, body.cursorRow * 120)
            return p.x >= 0 && p.x + chart.cellWidth <= chart.flickable.width + 0.5
                && p.y >= -0.5 && p.y + 120 <= chart.flickable.height + 0.5
        }

        // The keys that go a page or to an end take the cell cursor along: after each its cell is
        // in view and the chart has scrolled to it.
        function test_page_keys_take_the_cursor_along() {
            chart = createTemporaryObject(headedChartComponent, root, records({ items: vehicles(200) }))
            verify(chart)
            tryVerify(() => chart.body.ready)
            chart.body.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            compare([chart.body.cursorRow, chart.body.cursorColumn], [0, 1])
            const steps = [
                { key: Qt.Key_PageDown, moved: (before, after) => after > before },
                { key: Qt.Key_PageDown, moved: (before, after) => after > before },
                { key: Qt.Key_End, moved: (before, after) => after === 199 },
                { key: Qt.Key_PageUp, moved: (before, after) => after < before },
                { key: Qt.Key_Home, moved: (before, after) => after === 0 },
                { key: Qt.Key_End, moved: (before, after) => after === 199 },
                { key: Qt.Key_Home, moved: (before, after) => after === 0 }
            ]
            for (const step of steps) {
                const before = chart.body.cursorRow
                keyClick(step.key)
                verify(chart.body.activeFocus, "the cells keep the focus")
                verify(cursorCellInView(), "key " + step.key + ": row " + chart.body.cursorRow + " in view at "
                       + chart.flickable.contentY)
                verify(step.moved(before, chart.body.cursorRow), "key " + step.key + ": row " + before + " to " + chart.body.cursorRow)
                compare(chart.body.cursorColumn, 1, "the day stays")
            }
        }

        // Right after the chart is shown (the chart itself holds the focus), Shift+Tab goes to
        // the stop before the chart and Tab to its first row in view, as from any other place.
        function test_first_key_from_the_shown_chart_data() {
            return [{ tag: "Shift+Tab", key: Qt.Key_Backtab, to: "stopBefore" },
                    { tag: "Tab", key: Qt.Key_Tab, to: "rowHeading0" }]
        }
        function test_first_key_from_the_shown_chart(data) {
            const scope = createTemporaryObject(chainedChartComponent, root, { })
            verify(scope)
            chart = scope.chart
            chart.items = ChartRecords.vehicles(vehicles(30))
            tryVerify(() => chart.body.ready && findChild(chart, "rowHeading0") !== null)
            scope.forceActiveFocus()
            tryVerify(() => chart.activeFocus)
            keyClick(data.key)
            let item = root.Window.activeFocusItem
            verify(item, "something has the focus")
            let named = item
            while (named && named.objectName !== data.to)
                named = named.parent
            verify(named, "the focus is in " + data.to + ", not on " + item + " " + item.objectName)
            const p = item.mapToItem(scope, 0, 0)
            verify(item.width > 0 && item.height > 0 && p.y >= 0 && p.y + item.height <= scope.height,
                   "the focused item is on screen")
        }

        function test_filter_sheet() {
            const groups = [
                { title: "Pool", filters: [FilterHelpers.makeFilter("North", "p1", "PoolId"),
                                           FilterHelpers.makeFilter("South", "p2", "PoolId", true)] }]
            make({ items: vehicles(1), filterGroups: groups })
            mouseClick(findChild(chart, "filterButton"))
            tryVerify(() => Util.openCount === 1)
            const sheet = Util.topSurface(chart).content
            let group = null
            tryVerify(() => (group = findChild(sheet, "filterGroup_Pool")) !== null)
            // Slid in: the sheet's column stands 16 inside the 300-wide panel at the right edge.
            tryVerify(() => Math.abs(group.mapToItem(null, 0, 0).x - (chart.Window.width - 300 + 16)) < 1)
            const chips = []
            const visit = (node) => {
                if (!node) return
                if (node.checkable === true && node.modelData !== undefined) chips.push(node)
                for (let i = 0; i < node.children.length; ++i) visit(node.children[i])
            }
            visit(group)
            compare(chips.length, 2)
            verify(!chips[0].checked)
            verify(chips[1].checked, "a chip starts as its filter's selected")
            mouseClick(chips[0])
            compare(filterSpy.count, 1)
            compare(filterSpy.signalArguments[0][0].value, "p1")
            verify(filterSpy.signalArguments[0][0].selected)
            const applyButton = findChild(sheet, "filterApplyButton")
            verify(applyButton)
            mouseClick(applyButton)
            tryVerify(() => Util.openCount === 0)
            compare(applySpy.count, 1)
        }
    }
}
