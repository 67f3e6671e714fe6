import QtQuick
import Vantrel

// Shows `date` as "MMM d" (Dec 15) and opens the date picker on today: days from today to the
// later of 1 January 2030 and five years from today. changed(day) gets the picked day at 00:00,
// or null when the picker was cancelled.
PickerButton {
    id: root

    property date date: new Date()

    signal changed(var day)

    // The range of a picker opened at `now`.
    function pickerRange(now) {
        const first = new Date(now.getFullYear(), now.getMonth(), now.getDate())
        const fixedEnd = new Date(2030, 0, 1)
        const fiveYears = new Date(now.getFullYear() + 5, now.getMonth(), now.getDate())
        return { firstDay: first, lastDay: fiveYears > fixedEnd ? fiveYears : fixedEnd, current: first }
    }

    caption: date.toLocaleDateString(Qt.locale("en_US"), "MMM d")
    Accessible.name: "Date " + caption
    picker: DatePicker {}
    onClicked: openPicker(pickerRange(new Date()))
    onAnswered: (values) => root.changed(values ? values[0] : null)
}
