import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

// The status board and the dashboard, driven with the mouse as a user would.
Item {
    id: root
    width: 1400
    height: 900

    Component { id: boardComponent; VehicleStatusScreen { width: root.width; height: root.height } }
    Component { id: dashboardComponent; DashboardScreen { height: root.height } }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit)
                return hit
        }
        if (item.contentItem && item.contentItem !== item) {
            const hit = find(item.contentItem, name)
            if (hit)
                return hit
        }
        return null
    }

    // Every visible item below `item` that `test` accepts (popups closed are not below it).
    function all(item, test, out) {
        out = out || []
        if (!item || !item.visible)
            return out
        if (test(item))
            out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i)
            all(kids[i], test, out)
        return out
    }
    // Where a Text draws its letters, in `to`'s coordinates.
    function paintedRect(text, to) {
        const dx = text.horizontalAlignment === Text.AlignRight ? text.width - text.contentWidth
                 : text.horizontalAlignment === Text.AlignHCenter ? (text.width - text.contentWidth) / 2 : 0
        const dy = text.verticalAlignment === Text.AlignBottom ? text.height - text.contentHeight
                 : text.verticalAlignment === Text.AlignVCenter ? (text.height - text.contentHeight) / 2 : 0
        const p = text.mapToItem(to, dx, dy)
        return { x: p.x, y: p.y, width: text.contentWidth, height: text.contentHeight, text: text.text }
    }
    // Texts closer than a pixel run together.
    function overlaps(a, b) {
        return a.x < b.x + b.width + 1 && b.x < a.x + a.width + 1
            && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5
    }
    // Where an image or icon draws itself (centred in its box), in `to`'s coordinates.
    function imageRect(image, to) {
        const p = image.mapToItem(to, (image.width - image.paintedWidth) / 2, (image.height - image.paintedHeight) / 2)
        return { x: p.x, y: p.y, width: image.paintedWidth, height: image.paintedHeight, text: "icon " + image.source }
    }
    function within(inner, outer) {
        const a = inner.mapToItem(outer, 0, 0)
        return a.x >= -0.5 && a.y >= -0.5 && a.x + inner.width <= outer.width + 0.5 && a.y + inner.height <= outer.height + 0.5
    }

    TestCase {
        name: "StatusBoard"
        when: windowShown

        function cleanup() {
            root.Window.window.height = 900
            while (Util.openCount > 0)
                Util.pop(root)
            // A closing surface's barrier takes every click until it is gone.
            tryCompare(Util, "onScreenCount", 0, 15000)
        }

        function columnNames(board, list) {
            return board.vehicleStatusCubit.columns[list].map(c => c.name)
        }

        function dragOnto(source, target) {
            const from = source.mapToItem(root, source.width / 2, source.height / 2)
            const to = target.mapToItem(root, target.width / 2, target.height / 2)
            mousePress(root, from.x, from.y)
            const steps = 12
            for (let i = 1; i <= steps; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, -1, Qt.LeftButton)
                wait(10)
            }
            mouseRelease(root, to.x, to.y)
        }

        function test_sampleBoardAfterASecond() {
            const board = createTemporaryObject(boardComponent, root)
            compare(board.vehicleStatusCubit.phase, "loading")
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            const names = []
            for (let list = 0; list < 5; ++list)
                names.push(columnNames(board, list).join())
            compare(names, ["Perrin", "Mirel", "Kestrin", "Brennik", "Olvar"])
        }

        function test_dragMovesACardToTheEndOfAnotherColumn() {
            const board = createTemporaryObject(boardComponent, root)
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            verify(Frames.rendered(board))
            const perrin = find(board, "card:Perrin")
            verify(perrin)
            dragOnto(perrin, find(find(board, "kanban:4"), "kanbanBox"))
            tryVerify(() => board.vehicleStatusCubit.columns[4].length === 2)
            compare(columnNames(board, 0), [])
            compare(columnNames(board, 4), ["Olvar", "Perrin"])
            compare(board.vehicleStatusCubit.columns[4][1].ownerList, 4)
        }

        function test_dropOnItsOwnColumnIsRefused() {
            const board = createTemporaryObject(boardComponent, root)
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            verify(Frames.rendered(board))
            const mirel = find(board, "card:Mirel")
            const ownBox = find(find(board, "kanban:5"), "kanbanBox")
            dragOnto(mirel, ownBox)
            wait(100)
            compare(columnNames(board, 1), ["Mirel"])
            // The refused card went back to its place and can still be moved elsewhere.
            dragOnto(find(board, "card:Mirel"), find(find(board, "kanban:1"), "kanbanBox"))
            tryVerify(() => board.vehicleStatusCubit.columns[0].length === 2)
            compare(columnNames(board, 0), ["Perrin", "Mirel"])
        }

        Component { id: searchComponent; GeneralSearchCubit { currentPath: "/vehiclestatus" } }

        function test_searchShowsTheSameBoardAndAnEmptyOneTheSamples() {
            const search = createTemporaryObject(searchComponent, root)
            const board = createTemporaryObject(boardComponent, root, { generalSearchCubit: search })
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            board.vehicleStatusCubit.dropOnTarget(0, 4, 0)
            search.notifySearch("skoda")
            compare(board.vehicleStatusCubit.phase, "loading")
            compare(search.stateName, "GeneralSearchExecuted")
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            compare(columnNames(board, 4), ["Olvar", "Perrin"])
            search.notifySearch("")
            tryCompare(board.vehicleStatusCubit, "phase", "loading")
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            compare(columnNames(board, 0), ["Perrin"])
            compare(columnNames(board, 4), ["Olvar"])
        }

        // A search during the first second: the board still gets its sample cards.
        function test_searchDuringTheFirstLoadKeepsTheSamples_data() {
            return [{ tag: "a text", text: "skoda" }, { tag: "empty", text: "" }]
        }
        function test_searchDuringTheFirstLoadKeepsTheSamples(data) {
            const search = createTemporaryObject(searchComponent, root)
            const board = createTemporaryObject(boardComponent, root, { generalSearchCubit: search })
            compare(board.vehicleStatusCubit.phase, "loading")
            wait(300)
            search.notifySearch(data.text)
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            const names = []
            for (let list = 0; list < 5; ++list)
                names.push(columnNames(board, list).join())
            compare(names, ["Perrin", "Mirel", "Kestrin", "Brennik", "Olvar"])
            verify(Frames.rendered(board))
            verify(find(board, "card:Olvar").visible)
        }

        // The columns' boxes and the scroll bar lie inside the panel at every window size.
        function test_columnsInsideThePanel_data() {
            return [
                { tag: "1400x900", width: 1400, height: 900 },
                { tag: "900x700", width: 900, height: 700 },
                { tag: "800x600", width: 800, height: 600 },
            ]
        }
        function test_columnsInsideThePanel(data) {
            root.Window.window.height = data.height
            const board = createTemporaryObject(boardComponent, root, { width: data.width, height: data.height - 100 })
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            verify(Frames.rendered(board))
            const panel = find(board, "boardPanel")
            const scroller = find(board, "boardScroller")
            for (const key of ["1", "5", "2", "3", "4"]) {
                const box = find(find(board, "kanban:" + key), "kanbanBox")
                verify(box.height > 0)
                // Vertically inside the panel and the scrolling area (which clips).
                const top = box.mapToItem(panel, 0, 0).y
                verify(top >= 0 && top + box.height <= panel.height + 0.5, key + ": " + top + "+" + box.height + " in " + panel.height)
                const inScroller = box.mapToItem(scroller, 0, 0).y
                verify(inScroller + box.height <= scroller.height + 0.5, key + " cut by the scrolling area")
            }
            verify(within(panel, board))
            if (scroller.scrolls) {
                const bar = scroller.ScrollBar.horizontal
                verify(bar.visible && bar.height > 0)
                const barTop = bar.mapToItem(panel, 0, 0).y
                const boxBottom = find(find(board, "kanban:1"), "kanbanBox").mapToItem(panel, 0, 0).y
                                  + find(find(board, "kanban:1"), "kanbanBox").height
                verify(barTop >= boxBottom - 0.5, "the scroll bar lies over the boxes")
                verify(barTop + bar.height <= panel.height + 0.5)
            }
        }

        // Ctrl+Right and Ctrl+Left move the focused card to the next and back to the previous
        // column; the card keeps the focus.
        function test_cardsMoveByKeyboard() {
            const board = createTemporaryObject(boardComponent, root)
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            verify(Frames.rendered(board))
            const slotOf = (name) => find(board, "card:" + name).parent
            // Tab reaches the cards: from the filter icon to the first card.
            find(board, "filterButton").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            tryVerify(() => slotOf("Perrin").activeFocus)
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            tryVerify(() => board.vehicleStatusCubit.columns[1].length === 2)
            compare(columnNames(board, 0), [])
            compare(columnNames(board, 1), ["Mirel", "Perrin"])
            tryVerify(() => find(board, "card:Perrin") && slotOf("Perrin").activeFocus)
            keyClick(Qt.Key_Left, Qt.ControlModifier)
            tryVerify(() => board.vehicleStatusCubit.columns[0].length === 1)
            compare(columnNames(board, 0), ["Perrin"])
            tryVerify(() => find(board, "card:Perrin") && slotOf("Perrin").activeFocus)
            // No column left of the first.
            keyClick(Qt.Key_Left, Qt.ControlModifier)
            wait(50)
            compare(columnNames(board, 0), ["Perrin"])
        }

        // A short window: the filter sheet scrolls to its FILTER button.
        function test_filterSheetScrollsInAShortWindow() {
            root.Window.window.height = 480
            const board = createTemporaryObject(boardComponent, root, { height: 380 })
            tryCompare(board.vehicleStatusCubit, "phase", "loaded", 3000)
            verify(Frames.rendered(board))
            mouseClick(find(board, "filterButton"))
            tryVerify(() => Util.openCount === 1)
            const sheet = Util.topSurface(board).content
            let confirm = null
            tryVerify(() => (confirm = findChild(sheet, "filterConfirm")) !== null)
            wait(400) // the sheet slides in
            const scroller = findChild(sheet, "sideSheetScroller")
            verify(scroller)
            const bottom = () => confirm.mapToItem(null, 0, confirm.height).y
            verify(bottom() > 480, "the sheet is taller than the window")
            for (let i = 0; i < 30 && bottom() > 480; ++i)
                mouseWheel(scroller, scroller.width / 2, scroller.height / 2, 0, -120)
            tryVerify(() => bottom() <= 480)
            const top = confirm.mapToItem(null, 0, 0).y
            verify(top >= 0)
            mouseClick(confirm)
            tryCompare(board.vehicleStatusCubit, "phase", "loading")
            tryCompare(Util, "openCount", 0)
        }

        function test_screenClosedDuringTheDelay() {
            const board = boardComponent.createObject(root)
            compare(board.vehicleStatusCubit.phase, "loading")
            board.destroy()
            // The pending sample load must find nothing to touch.
            wait(1300)
            verify(true)
        }
    }

    TestCase {
        name: "Dashboard"
        when: windowShown

        function kinds(dashboard) {
            const out = []
            for (let i = 0; i < dashboard.dashboardItems.count; ++i)
                out.push(dashboard.dashboardItems.get(i).kind)
            return out
        }

        function test_calendarPlaceFollowsTheWidth_data() {
            return [
                { tag: "800: last item", width: 800, kinds: ["kpis", "graph", "calendar"], side: false },
                { tag: "801: at the right", width: 801, kinds: ["kpis", "graph"], side: true },
            ]
        }
        function test_calendarPlaceFollowsTheWidth(data) {
            const dashboard = createTemporaryObject(dashboardComponent, root, { width: data.width })
            compare(kinds(dashboard), data.kinds)
            compare(find(dashboard, "sideCalendar").active, data.side)
        }

        function test_narrowWideNarrowKeepsOneCalendarAtTheEnd() {
            const dashboard = createTemporaryObject(dashboardComponent, root, { width: 700 })
            dashboard.width = 1200
            compare(kinds(dashboard), ["kpis", "graph"])
            dashboard.width = 700
            compare(kinds(dashboard), ["kpis", "graph", "calendar"])
        }

        function test_indicatorOrderOutlivesTheDashboard() {
            let dashboard = createTemporaryObject(dashboardComponent, root, { width: 1400 })
            verify(Frames.rendered(dashboard))
            const second = find(dashboard, "kpiBox:Active Vehicles")
            const first = find(dashboard, "kpiBox:Vehicles")
            verify(second && first)
            const from = second.mapToItem(root, second.width / 2, second.height / 2)
            const to = first.mapToItem(root, 20, first.height / 2)
            mousePress(root, from.x, from.y)
            for (let i = 1; i <= 12; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / 12, from.y, -1, Qt.LeftButton)
                wait(10)
            }
            mouseRelease(root, to.x, to.y)
            tryCompare(KpiCards.kpiCards.get(0), "title", "Active Vehicles")
            dashboard.destroy()
            wait(0)

            dashboard = createTemporaryObject(dashboardComponent, root, { width: 1400 })
            compare(KpiCards.kpiCards.get(0).title, "Active Vehicles")
            compare(KpiCards.kpiCards.get(1).title, "Vehicles")
            // The items' own order starts afresh.
            compare(kinds(dashboard), ["kpis", "graph"])
            KpiCards.kpiCards.move(0, 1, 1)
        }

        // The chart item dragged up by a press on the chart itself goes above the indicators.
        function test_itemDraggedFromItsContent_data() {
            return [
                { tag: "chart at 1400", width: 1400, kind: "graph", over: "kpis", kinds: ["graph", "kpis"] },
                { tag: "chart at 900", width: 900, kind: "graph", over: "kpis", kinds: ["graph", "kpis"] },
            ]
        }
        function test_itemDraggedFromItsContent(data) {
            const dashboard = createTemporaryObject(dashboardComponent, root, { width: data.width })
            verify(Frames.rendered(dashboard))
            const list = find(dashboard, "dashboardList")
            const item = find(dashboard, "dashboardItem:" + data.kind)
            list.positionViewAtIndex(kinds(dashboard).indexOf(data.kind), ListView.Contain)
            verify(Frames.rendered(dashboard))
            const over = find(dashboard, "dashboardItem:" + data.over)
            const from = item.mapToItem(root, item.width / 2, Math.min(item.height / 2, 120))
            const to = over.mapToItem(root, item.width / 2, 20)
            mousePress(root, from.x, from.y)
            for (let i = 1; i <= 16; ++i) {
                mouseMove(root, from.x, from.y + (to.y - from.y) * i / 16, -1, Qt.LeftButton)
                wait(10)
            }
            mouseRelease(root, to.x, to.y)
            tryVerify(() => JSON.stringify(kinds(dashboard)) === JSON.stringify(data.kinds))
        }

        // Ctrl+Up and Ctrl+Down move the focused item of the list.
        function test_itemsMoveByKeyboard() {
            const dashboard = createTemporaryObject(dashboardComponent, root, { width: 1400 })
            verify(Frames.rendered(dashboard))
            const graph = find(dashboard, "dashboardItem:graph")
            graph.forceActiveFocus()
            verify(graph.activeFocus)
            keyClick(Qt.Key_Up, Qt.ControlModifier)
            compare(kinds(dashboard), ["graph", "kpis"])
            verify(find(dashboard, "dashboardItem:graph").activeFocus)
            keyClick(Qt.Key_Up, Qt.ControlModifier)
            compare(kinds(dashboard), ["graph", "kpis"])
            keyClick(Qt.Key_Down, Qt.ControlModifier)
            compare(kinds(dashboard), ["kpis", "graph"])
        }

        // At 1400 the row is wider than its place beside the calendar: the wheel brings the
        // fifth card out from under it.
        function test_wheelScrollsTheIndicatorRow() {
            const dashboard = createTemporaryObject(dashboardComponent, root, { width: 1400 })
            verify(Frames.rendered(dashboard))
            const calendar = find(dashboard, "sideCalendar")
            const last = find(dashboard, "kpiBox:" + KpiCards.kpiCards.get(4).title)
            const first = find(dashboard, "kpiBox:" + KpiCards.kpiCards.get(0).title)
            const right = () => last.mapToItem(dashboard, last.width, 0).x
            verify(right() > calendar.x, "the fifth card reaches under the calendar")
            for (let i = 0; i < 10 && right() > calendar.x; ++i)
                mouseWheel(first, first.width / 2, first.height / 2, 0, -120)
            tryVerify(() => right() <= calendar.x + 0.5, 2000, "the wheel moves the row")
            verify(last.mapToItem(dashboard, 0, 0).x >= 0)
        }

        function test_percentageTexts_data() {
            return [
                { tag: "whole positive", x: 12, text: "+12.0%" },
                { tag: "whole negative", x: -5, text: "-5.0%" },
                { tag: "fraction", x: 2.5, text: "+2.5%" },
                { tag: "zero", x: 0, text: "+0.0%" },
            ]
        }
        function test_percentageTexts(data) {
            compare(KpiCards.formatPercentage(data.x), data.text)
        }
    }

    TestCase {
        name: "ActivityCalendar"
        when: windowShown

        Component { id: calendarComponent; CalendarCard { width: 320; height: 900 } }

        function test_todayIsSelectedFirstThenShowsItsDots() {
            const calendar = createTemporaryObject(calendarComponent, root)
            verify(Frames.rendered(calendar))
            const days = calendar.calendarDays
            const today = find(calendar, "day:" + days.todayKey)
            verify(today)
            compare(today.selected, true)
            compare(today.dots, 0)
            // Choose another day of the shown month: today shows its four activities.
            const other = days.days.find(d => d.inMonth && d.enabled && d.key !== days.todayKey)
            mouseClick(find(calendar, "day:" + other.key))
            compare(calendar.selectedDay, other.key)
            const todayAgain = find(calendar, "day:" + days.todayKey)
            if (todayAgain)
                compare(todayAgain.dots, 4)
        }

        function test_untickedStatusStaysUnticked() {
            const calendar = createTemporaryObject(calendarComponent, root)
            mouseClick(find(calendar, "activityFilterButton"))
            const task = find(calendar.activityFilterMenu.contentItem, "filter:TASK")
            verify(task)
            tryCompare(task, "visible", true)
            mouseClick(task)
            compare(calendar.activityFilter.TASK, false)
            compare(find(calendar, "activityCount").text, "You have 3 activities")
            keyClick(Qt.Key_Escape)
            mouseClick(find(calendar, "activityFilterButton"))
            compare(find(calendar.activityFilterMenu.contentItem, "filter:TASK").checked, false)
            compare(find(calendar.activityFilterMenu.contentItem, "filter:SCHEDULED").checked, true)
            keyClick(Qt.Key_Escape)
        }

        // The arrows move the calendar's day, Enter chooses it.
        function test_daysChosenByKeyboard() {
            const calendar = createTemporaryObject(calendarComponent, root)
            verify(Frames.rendered(calendar))
            const days = calendar.calendarDays
            const grid = find(calendar, "calendarGrid")
            grid.forceActiveFocus()
            verify(grid.activeFocus)
            const start = days.focusedDay
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down)
            const parts = start.split("-").map(Number)
            const expected = Qt.formatDate(new Date(parts[0], parts[1] - 1, parts[2] + 8), "yyyy-MM-dd")
            compare(days.focusedDay, expected)
            verify(days.days.some(d => d.key === expected), "the view follows the day")
            compare(calendar.selectedDay, days.todayKey)
            keyClick(Qt.Key_Return)
            compare(calendar.selectedDay, expected)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Space)
            compare(calendar.selectedDay, Qt.formatDate(new Date(parts[0], parts[1] - 1, parts[2] + 7), "yyyy-MM-dd"))
        }

        // Tab from the days reaches "VIEW CALENDAR", which then shows a ring inside the card.
        function test_viewCalendarShowsItsFocus() {
            const calendar = createTemporaryObject(calendarComponent, root)
            verify(Frames.rendered(calendar))
            const link = find(calendar, "viewCalendar")
            const ring = find(calendar, "viewCalendarFocus")
            verify(link && ring, "a ring for the link")
            compare(ring.visible, false)
            find(calendar, "calendarGrid").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(link.activeFocus, "Tab reaches the link")
            tryCompare(ring, "visible", true)
            verify(ring.width > link.width && ring.height >= link.height)
            verify(within(ring, calendar))
            keyClick(Qt.Key_Tab)
            compare(ring.visible, false)
        }

        // At the widths the dashboard gives it (a fifth of 801 to 1400 and more, or the whole list
        // under 800), in each format, no text runs into another or out of the card.
        function test_textsFitAtEveryWidth_data() {
            const rows = []
            for (const width of [160, 180, 220, 280, 360, 800])
                rows.push({ tag: String(width), width: width })
            return rows
        }
        function test_textsFitAtEveryWidth(data) {
            const calendar = createTemporaryObject(calendarComponent, root, { width: data.width })
            for (let format = 0; format < 3; ++format) {
                verify(Frames.rendered(calendar))
                const texts = root.all(calendar, i => i.text !== undefined && i.contentWidth !== undefined
                                                   && String(i.text) !== "" && i.opacity > 0)
                                  .map(t => paintedRect(t, calendar))
                verify(texts.length > 20)
                // The icons count too: no text runs under the filter's or the arrows' icons.
                texts.push(...root.all(calendar, i => i.paintedWidth !== undefined && i.source !== undefined
                                                    && String(i.source) !== "" && i.paintedWidth > 0)
                               .map(i => imageRect(i, calendar)))
                for (const t of texts)
                    verify(t.x >= -0.5 && t.x + t.width <= calendar.width + 0.5, t.text + " leaves the card")
                for (let i = 0; i < texts.length; ++i)
                    for (let j = i + 1; j < texts.length; ++j)
                        verify(!overlaps(texts[i], texts[j]), texts[i].text + " overlaps " + texts[j].text
                               + " at " + data.width + " in format " + format)
                mouseClick(find(calendar, "formatButton"))
            }
        }

        function test_formatsKeepTheFocusedDayInView() {
            const calendar = createTemporaryObject(calendarComponent, root)
            const days = calendar.calendarDays
            compare(days.days.length, 42)
            mouseClick(find(calendar, "formatButton"))
            compare(days.days.length, 14)
            verify(days.days.some(d => d.key === days.focusedDay))
            mouseClick(find(calendar, "formatButton"))
            compare(days.days.length, 7)
            verify(days.days.some(d => d.key === days.focusedDay))
            compare(find(calendar, "monthTitle").text.length, 3)
        }
    }
}
