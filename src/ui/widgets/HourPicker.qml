import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// A 12-hour time picker: hour (1 to 12), minute and AM or PM. Keyboard: Left and Right (or Tab)
// choose the part, Up and Down change it (the hour runs on through the day: 11 AM, 12 PM, 1 PM);
// digits type the hour, then the minute ("6", "3", "0": 6:30), and A or P the half of the day;
// Enter picks, Escape cancels. Mouse: the arrows above and below a part, the wheel over it, or a
// click on AM or PM; OK picks.
FocusScope {
    id: root

    // The time shown, as a 24-hour hour and minute.
    property int hour24: 0
    property int minute: 0
    // 0 hour, 1 minute, 2 AM/PM.
    property int part: 0
    // The digits typed so far into the current part.
    property string typed: ""

    readonly property int hour12: hour24 % 12 === 0 ? 12 : hour24 % 12
    readonly property bool pm: hour24 >= 12

    signal picked(int hour24, int minute)
    signal cancelled()

    function step(n) {
        if (part === 0)
            hour24 = ((hour24 + n) % 24 + 24) % 24
        else if (part === 1)
            minute = ((minute + n) % 60 + 60) % 60
        else
            hour24 = (hour24 + 12) % 24
    }
    function setPm(value) { if (value !== pm) hour24 = (hour24 + 12) % 24 }
    function setHour12(h) { hour24 = h % 12 + (pm ? 12 : 0) }
    function choosePart(n) { part = n; typed = "" }

    // A typed digit: the hour takes one digit, or two when they still make an hour (10 to 12),
    // then the minute two (one when it cannot be followed: 6 to 9); each part moves on when full.
    function typeDigit(d) {
        if (part === 2)
            choosePart(0)
        const text = typed + d
        if (part === 0) {
            if (text.length === 1 && d <= 1) {
                if (d === 1)
                    setHour12(1)
                typed = text
            } else if (text.length === 1) {
                setHour12(d)
                choosePart(1)
            } else if (Number(text) >= 1 && Number(text) <= 12) {
                setHour12(Number(text))
                choosePart(1)
            } else {
                // Not an hour with the first digit: that digit was the hour, this one a minute's.
                choosePart(1)
                typeDigit(d)
            }
        } else if (text.length === 1) {
            minute = d
            if (d >= 6)
                choosePart(2)
            else
                typed = text
        } else {
            minute = Number(text)
            choosePart(2)
        }
    }
    function accept() { picked(hour24, minute) }

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 32
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: "Pick a time"

    // Its own handler, so that Escape reaches the picker before the dialog below.
    Keys.onEscapePressed: (event) => { event.accepted = true; cancelled() }
    Keys.onPressed: (event) => {
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9) {
            typeDigit(event.key - Qt.Key_0)
            event.accepted = true
            return
        }
        switch (event.key) {
        case Qt.Key_Up: typed = ""; step(1); break
        case Qt.Key_Down: typed = ""; step(-1); break
        case Qt.Key_Left:
        case Qt.Key_Backtab: choosePart((part + 2) % 3); break
        case Qt.Key_Right:
        case Qt.Key_Tab: choosePart((part + 1) % 3); break
        case Qt.Key_A: setPm(false); choosePart(2); break
        case Qt.Key_P: setPm(true); choosePart(2); break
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

    component Segment: Column {
        id: segment
        property int index
        property string value
        spacing: 2
        ToolButton {
            anchors.horizontalCenter: parent.horizontalCenter
            focusPolicy: Qt.NoFocus
            icon.source: "icons/chevron_left.svg"
            icon.color: MyColors.cardTextColor
            rotation: 90
            Accessible.name: "Up"
            onClicked: { root.choosePart(segment.index); root.step(1) }
        }
        Rectangle {
            width: 84
            height: 72
            radius: 10
            color: root.part === segment.index ? MyColors.accentColor : MyColors.darkBoxColor
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: segment.value
                color: root.part === segment.index ? MyColors.backgroundCardColor : "white"
                font.pixelSize: 40
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.choosePart(segment.index)
                onWheel: (wheel) => { root.choosePart(segment.index); root.step(wheel.angleDelta.y > 0 ? 1 : -1) }
            }
        }
        ToolButton {
            anchors.horizontalCenter: parent.horizontalCenter
            focusPolicy: Qt.NoFocus
            icon.source: "icons/chevron_left.svg"
            icon.color: MyColors.cardTextColor
            rotation: -90
            Accessible.name: "Down"
            onClicked: { root.choosePart(segment.index); root.step(-1) }
        }
    }

    component HalfDay: Rectangle {
        id: half
        property bool afternoon
        readonly property bool chosen: root.pm === afternoon
        width: 52
        height: 34
        radius: 8
        color: chosen ? MyColors.accentColor : MyColors.darkBoxColor
        border.width: root.part === 2 ? 1 : 0
        border.color: MyColors.textTitleColor
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: half.afternoon ? "PM" : "AM"
            color: half.chosen ? MyColors.backgroundCardColor : "white"
            font.pixelSize: 15
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: { root.choosePart(2); root.setPm(half.afternoon) }
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8

        Text {
            text: "SELECT TIME"
            color: MyColors.cardTextColor
            font.pixelSize: 12
            font.bold: true
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Segment { objectName: "hourPickerHour"; index: 0; value: String(root.hour12) }
            Text { text: ":"; color: "white"; font.pixelSize: 40 }
            Segment { objectName: "hourPickerMinute"; index: 1; value: (root.minute < 10 ? "0" : "") + root.minute }
            Column {
                spacing: 6
                Layout.leftMargin: 6
                HalfDay { objectName: "hourPickerAm"; afternoon: false }
                HalfDay { objectName: "hourPickerPm"; afternoon: true }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "hourPickerCancel"
                text: "Cancel"
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: root.cancelled()
            }
            Button {
                objectName: "hourPickerOk"
                text: "OK"
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: root.accept()
            }
        }
    }
}
