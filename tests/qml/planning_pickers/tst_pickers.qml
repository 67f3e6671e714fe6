import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel

Item {
    id: root
    width: 900
    height: 700

    property var dateAnswers: []
    property var hourAnswers: []
    property var rowValues: []

    Column {
        spacing: 10
        DatePickerButton {
            id: dateButton
            width: 180
            date: new Date(2026, 2, 5, 10, 0)
            onChanged: (day) => root.dateAnswers = root.dateAnswers.concat([day])
        }
        HourPickerButton {
            id: hourButton
            width: 180
            time: new Date(2026, 2, 5, 0, 5)
            onChanged: (time) => root.hourAnswers = root.hourAnswers.concat([time])
        }
        DateHourRow {
            id: row
            width: 380
            caption: "From:"
            value: new Date(2026, 2, 5, 9, 15, 42)
            onEdited: (value) => { root.rowValues = root.rowValues.concat([value]); row.value = value }
        }
    }

    TestCase {
        name: "PlanningPickers"
        when: windowShown

        function today() {
            const now = new Date()
            return new Date(now.getFullYear(), now.getMonth(), now.getDate())
        }

        function init() {
            root.dateAnswers = []
            root.hourAnswers = []
            root.rowValues = []
        }

        function cleanup() {
            for (const button of [dateButton, hourButton]) {
                if (button.pickerOpen)
                    keyClick(Qt.Key_Escape)
                tryCompare(button, "pickerOpen", false)
            }
        }

        function openDatePicker() {
            mouseClick(dateButton)
            tryCompare(dateButton, "pickerOpen", true)
            return dateButton.pickerItem
        }

        function openHourPicker(hours, minutes) {
            hourButton.time = new Date(2026, 2, 5, hours, minutes)
            mouseClick(hourButton)
            tryCompare(hourButton, "pickerOpen", true)
            return hourButton.pickerItem
        }

        function sameDay(a, b) {
            return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
        }

        function test_rangeEnds_data() {
            return [
                { tag: "before 2025: the fixed first day of 2030", now: new Date(2024, 5, 1, 13, 0),
                  first: new Date(2024, 5, 1), last: new Date(2030, 0, 1) },
                { tag: "from 2025 on: five years ahead", now: new Date(2026, 11, 15, 16, 20),
                  first: new Date(2026, 11, 15), last: new Date(2031, 11, 15) },
                { tag: "exactly five years before 2030", now: new Date(2025, 0, 1, 8, 0),
                  first: new Date(2025, 0, 1), last: new Date(2030, 0, 1) }
            ]
        }

        function test_rangeEnds(data) {
            const range = dateButton.pickerRange(data.now)
            verify(sameDay(range.firstDay, data.first), range.firstDay)
            verify(sameDay(range.lastDay, data.last), range.lastDay)
            compare(range.firstDay.getHours(), 0)
        }

        function test_dateCaptionAndPickerOpensOnToday() {
            compare(dateButton.caption, "Mar 5")
            const picker = openDatePicker()
            verify(sameDay(picker.current, today()), "opens on today, not on the button's date")
            verify(sameDay(picker.firstDay, today()))
        }

        function test_dateKeyboardStopsAtTheRangeEnds() {
            const picker = openDatePicker()
            keyClick(Qt.Key_Left)
            verify(sameDay(picker.current, today()), "no day before today")
            keyClick(Qt.Key_Up)
            verify(sameDay(picker.current, today()))
            keyClick(Qt.Key_End)
            verify(sameDay(picker.current, picker.lastDay))
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_PageDown)
            verify(sameDay(picker.current, picker.lastDay), "no day after the last one")
            keyClick(Qt.Key_Home)
            verify(sameDay(picker.current, today()))
        }

        // Opened from the keyboard, the picker gives the focus back to the button; opened by a
        // click it leaves the focus off the button, so the next Space does not open it again.
        function test_dateKeyboardPicks_data() {
            return [{ tag: "opened by keys", byKeys: true }, { tag: "opened by a click", byKeys: false }]
        }
        function test_dateKeyboardPicks(data) {
            let picker
            if (data.byKeys) {
                dateButton.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                tryCompare(dateButton, "pickerOpen", true)
                picker = dateButton.pickerItem
            } else {
                root.forceActiveFocus()
                picker = openDatePicker()
            }
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            const t = today()
            const expected = new Date(t.getFullYear(), t.getMonth(), t.getDate() + 8)
            verify(sameDay(picker.current, expected))
            keyClick(Qt.Key_PageDown)
            const month = new Date(expected.getFullYear(), expected.getMonth() + 1, 1)
            compare(picker.shownMonth.getMonth(), month.getMonth())
            keyClick(Qt.Key_PageUp)
            verify(sameDay(picker.current, expected))
            keyClick(Qt.Key_Return)
            tryCompare(dateButton, "pickerOpen", false)
            compare(root.dateAnswers.length, 1)
            verify(sameDay(root.dateAnswers[0], expected))
            compare(root.dateAnswers[0].getHours(), 0)
            compare(root.dateAnswers[0].getMinutes(), 0)
            if (data.byKeys) {
                verify(dateButton.activeFocus, "the focus comes back to the button")
                return
            }
            verify(!dateButton.activeFocus, "a click took no focus")
            keyClick(Qt.Key_Space)
            wait(100)
            verify(!dateButton.pickerOpen, "Space does not open the picker again")
        }

        function test_dateEscapeAndOutsideCancel() {
            openDatePicker()
            keyClick(Qt.Key_Escape)
            tryCompare(dateButton, "pickerOpen", false)
            compare(root.dateAnswers, [null])
            openDatePicker()
            mouseClick(root, 5, root.height - 5)
            tryCompare(dateButton, "pickerOpen", false)
            compare(root.dateAnswers, [null, null])
        }

        function test_dateMouse() {
            const picker = openDatePicker()
            // Next month: every day of it can be picked.
            mouseClick(findChild(picker, "datePickerNextMonth"))
            const shown = picker.shownMonth
            const cell = findChild(picker, "day_10")
            verify(cell)
            mouseClick(cell)
            verify(sameDay(picker.current, new Date(shown.getFullYear(), shown.getMonth(), 10)))
            mouseClick(findChild(picker, "datePickerOk"))
            tryCompare(dateButton, "pickerOpen", false)
            verify(sameDay(root.dateAnswers[0], new Date(shown.getFullYear(), shown.getMonth(), 10)))
        }

        function test_dateMouseIgnoresDaysBeforeToday() {
            const t = today()
            if (t.getDate() === 1)
                skip("no earlier day in this month")
            const picker = openDatePicker()
            mouseClick(findChild(picker, "day_" + (t.getDate() - 1)))
            verify(sameDay(picker.current, t))
            mouseDoubleClickSequence(findChild(picker, "day_" + (t.getDate() - 1)))
            verify(dateButton.pickerOpen, "a day before today is not picked")
        }

        function test_hourCaption_data() {
            return [
                { tag: "00:05", h: 0, m: 5, caption: "12:05 AM" },
                { tag: "09:05", h: 9, m: 5, caption: "9:05 AM" },
                { tag: "12:00", h: 12, m: 0, caption: "12:00 PM" },
                { tag: "12:59", h: 12, m: 59, caption: "12:59 PM" },
                { tag: "13:07", h: 13, m: 7, caption: "1:07 PM" },
                { tag: "23:30", h: 23, m: 30, caption: "11:30 PM" }
            ]
        }

        function test_hourCaption(data) {
            hourButton.time = new Date(2026, 2, 5, data.h, data.m)
            compare(hourButton.caption, data.caption)
        }

        function test_hourPickerTwelveHourForm_data() {
            return [
                { tag: "00:05 shows 12 AM", h: 0, m: 5, hour12: 12, pm: false },
                { tag: "12:30 shows 12 PM", h: 12, m: 30, hour12: 12, pm: true },
                { tag: "01:00 shows 1 AM", h: 1, m: 0, hour12: 1, pm: false },
                { tag: "23:59 shows 11 PM", h: 23, m: 59, hour12: 11, pm: true }
            ]
        }

        function test_hourPickerTwelveHourForm(data) {
            const picker = openHourPicker(data.h, data.m)
            compare(picker.hour12, data.hour12)
            compare(picker.pm, data.pm)
            compare(picker.minute, data.m)
            keyClick(Qt.Key_Return)
            tryCompare(hourButton, "pickerOpen", false)
            compare(root.hourAnswers.length, 1)
            compare(root.hourAnswers[0].hour, data.h, "unchanged, the same 24-hour time comes back")
            compare(root.hourAnswers[0].minute, data.m)
        }

        function test_hourPickerSwitchesHalfDayAtTwelve_data() {
            return [
                { tag: "12:05 AM to PM", h: 0, m: 5, button: "hourPickerPm", hour: 12 },
                { tag: "12:30 PM to AM", h: 12, m: 30, button: "hourPickerAm", hour: 0 },
                { tag: "9:00 AM to PM", h: 9, m: 0, button: "hourPickerPm", hour: 21 },
                { tag: "12:30 PM stays PM", h: 12, m: 30, button: "hourPickerPm", hour: 12 }
            ]
        }

        function test_hourPickerSwitchesHalfDayAtTwelve(data) {
            const picker = openHourPicker(data.h, data.m)
            mouseClick(findChild(picker, data.button))
            mouseClick(findChild(picker, "hourPickerOk"))
            tryCompare(hourButton, "pickerOpen", false)
            compare(root.hourAnswers[0].hour, data.hour)
            compare(root.hourAnswers[0].minute, data.m)
        }

        function test_hourPickerKeyboard() {
            const picker = openHourPicker(11, 58)
            keyClick(Qt.Key_Up) // hour 11 AM -> 12 PM: noon
            compare(picker.hour24, 12)
            compare(picker.hour12, 12)
            verify(picker.pm)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up) // minute 58 -> 59 -> 0
            compare(picker.minute, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down) // PM -> AM: 12 PM becomes 12 AM, midnight
            compare(picker.hour24, 0)
            keyClick(Qt.Key_Right) // back to the hour
            keyClick(Qt.Key_Down) // 12 AM -> 11 PM
            compare(picker.hour24, 23)
            compare(picker.hour12, 11)
            keyClick(Qt.Key_Enter)
            tryCompare(hourButton, "pickerOpen", false)
            compare(root.hourAnswers[0].hour, 23)
            compare(root.hourAnswers[0].minute, 0)

            openHourPicker(8, 0)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Escape)
            tryCompare(hourButton, "pickerOpen", false)
            compare(root.hourAnswers[1], null, "Escape hands over nothing")
        }

        // Typed digits fill the hour, then the minute; A or P the half of the day.
        function test_hourPickerTypedDigits_data() {
            return [
                { tag: "6 3 0 p", start: [9, 15], keys: ["6", "3", "0", "p"], hour: 18, minute: 30 },
                { tag: "1 1 4 5 a", start: [20, 0], keys: ["1", "1", "4", "5", "a"], hour: 11, minute: 45 },
                { tag: "1 2 0 0 a: midnight", start: [15, 10], keys: ["1", "2", "0", "0", "a"], hour: 0, minute: 0 },
                { tag: "1 then 3: one o'clock, minute 3.", start: [8, 0], keys: ["1", "3", "7"], hour: 1, minute: 37 },
                { tag: "a single minute digit above 5", start: [14, 0], keys: ["7", "8"], hour: 19, minute: 8 },
                { tag: "digits keep the half of the day", start: [13, 0], keys: ["4", "0", "5"], hour: 16, minute: 5 }
            ]
        }
        function test_hourPickerTypedDigits(data) {
            openHourPicker(data.start[0], data.start[1])
            for (const key of data.keys)
                keyClick(key)
            keyClick(Qt.Key_Return)
            tryCompare(hourButton, "pickerOpen", false)
            compare(root.hourAnswers[0].hour, data.hour)
            compare(root.hourAnswers[0].minute, data.minute)
        }

        function test_rowCombinesDateAndHour() {
            row.objectName = "start"
            row.value = new Date(2026, 2, 5, 9, 15, 42)
            const hour = findChild(row, "startHour")
            const date = findChild(row, "startDate")
            compare(hour.caption, "9:15 AM")

            // 9:15:42 with 2:30 PM picked: the same day at 14:30:00.
            mouseClick(hour)
            tryCompare(hour, "pickerOpen", true)
            hour.pickerItem.hour24 = 14
            hour.pickerItem.minute = 30
            keyClick(Qt.Key_Return)
            tryCompare(hour, "pickerOpen", false)
            compare(root.rowValues.length, 1)
            compare(row.value.getDate(), 5)
            compare(row.value.getHours(), 14)
            compare(row.value.getMinutes(), 30)
            compare(row.value.getSeconds(), 0)

            // A picked day drops the hour: 00:00, shown as 12:00 AM.
            mouseClick(date)
            tryCompare(date, "pickerOpen", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(date, "pickerOpen", false)
            const t = today()
            verify(sameDay(row.value, new Date(t.getFullYear(), t.getMonth(), t.getDate() + 7)))
            compare(row.value.getHours(), 0)
            compare(hour.caption, "12:00 AM")

            // An hour set afterwards keeps that day.
            mouseClick(hour)
            tryCompare(hour, "pickerOpen", true)
            hour.pickerItem.hour24 = 18
            keyClick(Qt.Key_Return)
            tryCompare(hour, "pickerOpen", false)
            verify(sameDay(row.value, new Date(t.getFullYear(), t.getMonth(), t.getDate() + 7)))
            compare(row.value.getHours(), 18)
            compare(hour.caption, "6:00 PM")

            // Cancelled pickers change nothing.
            const before = row.value.getTime()
            mouseClick(date)
            tryCompare(date, "pickerOpen", true)
            keyClick(Qt.Key_Escape)
            tryCompare(date, "pickerOpen", false)
            mouseClick(hour)
            tryCompare(hour, "pickerOpen", true)
            keyClick(Qt.Key_Escape)
            tryCompare(hour, "pickerOpen", false)
            compare(row.value.getTime(), before)
            compare(root.rowValues.length, 3)
        }
    }
}
