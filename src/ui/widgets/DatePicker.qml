import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// A month calendar for picking one day between `firstDay` and `lastDay` (both whole days).
// Keyboard: the arrows move the marked day by a day or a week, Page Up and Page Down by a month,
// Home and End to the ends of the range; Enter picks the marked day, Escape cancels. Mouse: a
// click marks a day, a double click or OK picks it.
FocusScope {
    id: root

    property date firstDay: new Date()
    property date lastDay: new Date()
    // The marked day (00:00).
    property date current: firstDay
    // The month shown: its first day.
    property date shownMonth: new Date(current.getFullYear(), current.getMonth(), 1)

    signal picked(date day)
    signal cancelled()

    readonly property var englishLocale: Qt.locale("en_US")

    function dayOnly(d) { return new Date(d.getFullYear(), d.getMonth(), d.getDate()) }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }
    function inRange(d) { return dayOnly(d) >= dayOnly(firstDay) && dayOnly(d) <= dayOnly(lastDay) }
    function clamp(d) {
        const day = dayOnly(d)
        if (day < dayOnly(firstDay))
            return dayOnly(firstDay)
        if (day > dayOnly(lastDay))
            return dayOnly(lastDay)
        return day
    }
    function mark(d) {
        current = clamp(d)
        shownMonth = new Date(current.getFullYear(), current.getMonth(), 1)
    }
    function moveDays(n) { mark(new Date(current.getFullYear(), current.getMonth(), current.getDate() + n)) }
    function moveMonths(n) {
        // The same day of the other month, or its last day when it is shorter.
        const target = new Date(current.getFullYear(), current.getMonth() + n, 1)
        const length = new Date(target.getFullYear(), target.getMonth() + 1, 0).getDate()
        mark(new Date(target.getFullYear(), target.getMonth(), Math.min(current.getDate(), length)))
    }
    function showMonth(n) {
        const month = new Date(shownMonth.getFullYear(), shownMonth.getMonth() + n, 1)
        if (new Date(month.getFullYear(), month.getMonth() + 1, 0) < dayOnly(firstDay) || month > dayOnly(lastDay))
            return
        shownMonth = month
    }
    function accept() { picked(dayOnly(current)) }

    // The day in cell i (0..41) of the shown month's grid, weeks starting on Sunday.
    function cellDay(i) {
        const lead = shownMonth.getDay()
        return new Date(shownMonth.getFullYear(), shownMonth.getMonth(), 1 - lead + i)
    }

    implicitWidth: 328
    implicitHeight: column.implicitHeight + 32
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: "Pick a date"

    // Its own handler, so that Escape reaches the picker before the dialog below.
    Keys.onEscapePressed: (event) => { event.accepted = true; cancelled() }
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: moveDays(-1); break
        case Qt.Key_Right: moveDays(1); break
        case Qt.Key_Up: moveDays(-7); break
        case Qt.Key_Down: moveDays(7); break
        case Qt.Key_PageUp: moveMonths(-1); break
        case Qt.Key_PageDown: moveMonths(1); break
        case Qt.Key_Home: mark(firstDay); break
        case Qt.Key_End: mark(lastDay); break
        case Qt.Key_Return:
        case Qt.Key_Enter: accept(); break
        default: return
        }
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: MyColors.backgroundCardColor
        border.width: 1
        border.color: MyColors.cardBorderColor
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8

        Text {
            text: "SELECT DATE"
            color: MyColors.cardTextColor
            font.pixelSize: 12
            font.bold: true
        }
        Text {
            objectName: "datePickerCurrent"
            textFormat: Text.PlainText
            text: root.current.toLocaleDateString(root.englishLocale, "ddd, MMM d")
            color: MyColors.textTitleColor
            font.pixelSize: 28
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: MyColors.cardBorderColor }

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.shownMonth.toLocaleDateString(root.englishLocale, "MMMM yyyy")
                color: MyColors.cardTextColor
                font.pixelSize: 15
                font.bold: true
            }
            ToolButton {
                objectName: "datePickerPreviousMonth"
                focusPolicy: Qt.NoFocus
                enabled: root.shownMonth > root.dayOnly(root.firstDay)
                icon.source: "icons/chevron_left.svg"
                icon.color: MyColors.cardTextColor
                Accessible.name: "Previous month"
                onClicked: root.showMonth(-1)
            }
            ToolButton {
                objectName: "datePickerNextMonth"
                focusPolicy: Qt.NoFocus
                enabled: new Date(root.shownMonth.getFullYear(), root.shownMonth.getMonth() + 1, 1) <= root.dayOnly(root.lastDay)
                icon.source: "icons/chevron_right.svg"
                icon.color: MyColors.cardTextColor
                Accessible.name: "Next month"
                onClicked: root.showMonth(1)
            }
        }

        Grid {
            id: grid
            objectName: "datePickerGrid"
            Layout.alignment: Qt.AlignHCenter
            columns: 7
            spacing: 2

            Repeater {
                model: ["S", "M", "T", "W", "T", "F", "S"]
                delegate: Text {
                    required property string modelData
                    width: 40
                    height: 28
                    textFormat: Text.PlainText
                    text: modelData
                    color: MyColors.cardTextColor
                    opacity: 0.7
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Repeater {
                model: 42
                delegate: Item {
                    id: cell
                    required property int index
                    readonly property date day: root.cellDay(index)
                    readonly property bool inMonth: day.getMonth() === root.shownMonth.getMonth()
                    readonly property bool selectable: inMonth && root.inRange(day)
                    readonly property bool marked: inMonth && root.sameDay(day, root.current)
                    readonly property bool today: root.sameDay(day, new Date())
                    objectName: inMonth ? "day_" + day.getDate() : ""
                    width: 40
                    height: 40

                    Rectangle {
                        anchors.centerIn: parent
                        width: 36
                        height: 36
                        radius: 18
                        visible: cell.inMonth
                        color: cell.marked ? MyColors.accentColor : dayMouse.containsMouse && cell.selectable ? "#2AFFFFFF" : "transparent"
                        border.width: cell.today && !cell.marked ? 1 : 0
                        border.color: MyColors.accentColor
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: cell.inMonth
                        textFormat: Text.PlainText
                        text: cell.day.getDate()
                        color: cell.marked ? MyColors.backgroundCardColor : "white"
                        opacity: cell.selectable ? 1 : 0.3
                        font.pixelSize: 14
                        font.bold: cell.marked
                    }
                    MouseArea {
                        id: dayMouse
                        anchors.fill: parent
                        enabled: cell.selectable
                        hoverEnabled: true
                        cursorShape: cell.selectable ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: root.mark(cell.day)
                        onDoubleClicked: { root.mark(cell.day); root.accept() }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "datePickerCancel"
                text: "Cancel"
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: root.cancelled()
            }
            Button {
                objectName: "datePickerOk"
                text: "OK"
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: root.accept()
            }
        }
    }
}
