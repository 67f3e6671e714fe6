import QtQuick
import Vantrel

// Shows the time of day of `time` in the 12-hour form (9:05 AM) and opens the hour picker on it.
// changed(time) gets { hour, minute } (24-hour hour) or null when the picker was cancelled.
PickerButton {
    id: root

    property date time: new Date()

    signal changed(var time)

    caption: time.toLocaleTimeString(Qt.locale("en_US"), "h:mm AP")
    Accessible.name: "Time " + caption
    picker: HourPicker {}
    onClicked: openPicker({ hour24: root.time.getHours(), minute: root.time.getMinutes() })
    onAnswered: (values) => root.changed(values ? { hour: values[0], minute: values[1] } : null)
}
