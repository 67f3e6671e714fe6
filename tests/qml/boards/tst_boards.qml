import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel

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

    TestCase {
        name: "StatusBoard"
        when: windowShown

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
            waitForRendering(board)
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
            waitForRendering(board)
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
            waitForRendering(dashboard)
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
            waitForRendering(calendar)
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
