import QtQuick
import QtQuick.Layouts
import Vantrel

// A caption ("From:") above a date button and an hour button, each half the row, for one
// date-time. A picked date gives that day at 00:00 (the hour chosen before is dropped); a picked
// hour keeps the day and sets the hour and minute, seconds zero. A cancelled picker changes
// nothing.
ColumnLayout {
    id: row

    property string caption
    property date value: new Date()

    signal edited(date value)

    // The day of `date` at the hour and minute of `time` ({ hour, minute }), local.
    function changeDateTimeHour(date, time) {
        return new Date(date.getFullYear(), date.getMonth(), date.getDate(), time.hour, time.minute, 0, 0)
    }

    Layout.fillWidth: true
    spacing: 6

    Text {
        textFormat: Text.PlainText
        text: row.caption
        color: MyColors.cardTextColor
        font.pixelSize: 14
        font.bold: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        DatePickerButton {
            objectName: row.objectName + "Date"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            date: row.value
            onChanged: (day) => { if (day) row.edited(new Date(day.getFullYear(), day.getMonth(), day.getDate())) }
        }
        HourPickerButton {
            objectName: row.objectName + "Hour"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            time: row.value
            onChanged: (time) => { if (time) row.edited(row.changeDateTimeHour(row.value, time)) }
        }
    }
}
