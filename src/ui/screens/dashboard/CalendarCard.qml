import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

// The dashboard's activity calendar: a month, two-week or week calendar with a dot under a day
// per activity of that day, a filter of the activity statuses, and the activities below.
Rectangle {
    id: card

    property string title: "Activities"
    readonly property CalendarDays calendarDays: days
    readonly property alias activityFilterMenu: filterMenu

    readonly property var monthNames: ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    // The sample activities, all dated at the moment the card is made.
    readonly property string madeOn: Qt.formatDate(new Date(), "yyyy-MM-dd")
    readonly property var activities: [
        { status: "SCHEDULED", description: "Service maintenance on the vehicle", date: madeOn },
        { status: "ONGOING", description: "Type change on the vehicle ID 2245", date: madeOn },
        { status: "OVERDUE", description: "Insurance meeting", date: madeOn },
        { status: "TASK", description: "Get paperwork checked by insurance", date: madeOn }
    ]
    // Which statuses are shown; an unticked status hides its activities, dots and count.
    property var activityFilter: ({ SCHEDULED: true, ONGOING: true, OVERDUE: true, TASK: true })
    readonly property var shownActivities: activities.filter(a => activityFilter[a.status])
    property string selectedDay: days.todayKey
    // A card too narrow for the header in one line (the dashboard's side at 900 is about 180
    // wide): "VIEW CALENDAR" goes under the count and the format button under the month.
    readonly property bool narrow: head.width < 250

    function dotsFor(key) {
        let n = 0
        for (const a of shownActivities)
            n += a.date === key ? 1 : 0
        return n
    }
    // The day `delta` days from the focused one, as a "yyyy-MM-dd" key.
    function dayFrom(key, delta) {
        const parts = key.split("-").map(Number)
        return Qt.formatDate(new Date(parts[0], parts[1] - 1, parts[2] + delta), "yyyy-MM-dd")
    }
    // A day as a screen reader says it: "15 December 2026".
    function spokenDay(key) {
        const parts = key.split("-").map(Number)
        return parts[2] + " " + Qt.locale("en_US").monthName(parts[1] - 1, Locale.LongFormat) + " " + parts[0]
    }
    function setShown(status, shown) {
        const next = Object.assign({}, activityFilter)
        next[status] = shown
        activityFilter = next
    }

    color: "#15151F"
    radius: 30
    implicitHeight: content.implicitHeight + 66

    // The right corners are square.
    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.radius
        color: parent.color
    }

    CalendarDays {
        id: days
        objectName: "calendarDays"
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 33
        anchors.bottomMargin: 33
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: parent.width

            Item {
                width: parent.width
                implicitHeight: head.implicitHeight
                height: implicitHeight

                Column {
                    id: head
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 28
                    anchors.rightMargin: 28

                    Text { text: card.title; textFormat: Text.PlainText; color: "white"; font.pixelSize: 18 }
                    Item { width: 1; height: 5 }
                    Text {
                        objectName: "activityCount"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: "You have " + card.shownActivities.length + " activities"
                        color: MyColors.cardTextColor
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                    Item { id: viewCalendarPlace; width: 1; height: card.narrow ? viewCalendar.height + 6 : 0 }
                    Item { width: 1; height: 10 }

                    // Header: month, format button, page arrows.
                    Item {
                        width: parent.width
                        height: card.narrow ? 36 + 30 : 36
                        Text {
                            id: monthTitle
                            objectName: "monthTitle"
                            anchors.left: parent.left
                            y: (36 - height) / 2
                            width: Math.max(0, (card.narrow ? previous.x : formatButton.x) - 8)
                            textFormat: Text.PlainText
                            text: card.monthNames[days.focusedMonth - 1]
                            color: MyColors.cardTextColor
                            font.pixelSize: 16
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            maximumLineCount: 1
                        }
                        AbstractButton {
                            id: formatButton
                            objectName: "formatButton"
                            x: card.narrow ? 0 : previous.x - 4 - width
                            y: card.narrow ? 36 + 3 : (36 - height) / 2
                            implicitWidth: implicitContentWidth + 16
                            implicitHeight: 24
                            focusPolicy: Qt.StrongFocus
                            onClicked: days.switchFormat()
                            background: Rectangle {
                                radius: 30
                                color: "transparent"
                                border.color: formatButton.activeFocus ? MyColors.accentColor : MyColors.cardTextColor
                            }
                            contentItem: Text {
                                textFormat: Text.PlainText
                                text: days.nextFormatText
                                color: MyColors.cardTextColor
                                font.pixelSize: 11
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        ToolButton {
                            id: previous
                            objectName: "previousPage"
                            anchors.right: next.left
                            y: (36 - height) / 2
                            width: 28; height: 28
                            enabled: days.canGoBack
                            text: "\u2039"
                            font.pixelSize: 20
                            Material.foreground: MyColors.cardTextColor
                            onClicked: days.previousPage()
                        }
                        ToolButton {
                            id: next
                            objectName: "nextPage"
                            anchors.right: parent.right
                            y: (36 - height) / 2
                            width: 28; height: 28
                            enabled: days.canGoForward
                            text: "\u203A"
                            font.pixelSize: 20
                            Material.foreground: MyColors.cardTextColor
                            onClicked: days.nextPage()
                        }
                    }

                    // Weekday labels, Sunday first.
                    Row {
                        Repeater {
                            model: 7
                            delegate: Text {
                                required property int index
                                width: head.width / 7
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                                // Columns too narrow for "Mon" show "M".
                                text: Qt.locale("en_US").dayName(index, width < 28 ? Locale.NarrowFormat : Locale.ShortFormat)
                                color: MyColors.cardTextColor
                                font.pixelSize: 12
                                // Narrow columns draw the names smaller rather than into each other.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 6
                            }
                        }
                    }

                    // The arrows move the focused day (the view follows it); Enter or Space chooses it.
                    Grid {
                        id: grid
                        objectName: "calendarGrid"
                        columns: 7
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Table
                        Accessible.name: "Calendar, " + days.focusedDay
                        Keys.onPressed: (event) => {
                            const steps = { [Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -7, [Qt.Key_Down]: 7 }
                            if (event.key in steps) {
                                const next = card.dayFrom(days.focusedDay, steps[event.key])
                                days.focusedDay = next
                                event.accepted = true
                            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                card.selectedDay = days.focusedDay
                                event.accepted = true
                            }
                        }
                        Repeater {
                            model: days.days
                            delegate: AbstractButton {
                                id: cell
                                required property var modelData
                                readonly property bool selected: modelData.key === card.selectedDay
                                readonly property int dots: modelData.inMonth && !selected ? card.dotsFor(modelData.key) : 0
                                objectName: "day:" + modelData.key
                                width: head.width / 7
                                height: 44
                                enabled: modelData.enabled
                                focusPolicy: Qt.NoFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: card.spokenDay(modelData.key)
                                Accessible.selected: selected
                                onClicked: {
                                    card.selectedDay = modelData.key
                                    days.focusedDay = modelData.key
                                }
                                background: Item {
                                    // The keyboard's day while the calendar has the focus.
                                    Rectangle {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 4 + (30 - height) / 2
                                        width: Math.min(34, cell.width); height: width
                                        radius: width / 2
                                        color: "transparent"
                                        border.color: MyColors.accentColor
                                        border.width: 1
                                        visible: grid.activeFocus && cell.modelData.key === days.focusedDay
                                    }
                                    Rectangle {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 4 + (30 - height) / 2
                                        width: Math.min(30, cell.width); height: width
                                        radius: width / 2
                                        color: cell.selected ? "#5C6BC0" : "#585876"
                                        visible: cell.selected || cell.modelData.today
                                    }
                                }
                                contentItem: Item {
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 4
                                        width: Math.max(0, cell.width - 3)
                                        height: 30
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 6
                                        textFormat: Text.PlainText
                                        text: cell.modelData.day
                                        font.pixelSize: cell.selected || cell.modelData.today ? 14 : 12
                                        opacity: cell.enabled ? 1 : 0.4
                                        color: cell.selected || cell.modelData.today ? "white"
                                             : cell.modelData.inMonth ? (cell.modelData.sunday ? MyColors.dangerColor : MyColors.cardTextColor)
                                             : (cell.modelData.sunday ? "#984D64" : "#585876")
                                    }
                                    Row {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 36
                                        spacing: 2
                                        Repeater {
                                            model: cell.dots
                                            delegate: Rectangle { width: 5; height: 5; radius: 2.5; color: MyColors.accentColor }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // A link to a full calendar, not there yet.
                AbstractButton {
                    id: viewCalendar
                    objectName: "viewCalendar"
                    x: card.narrow ? 28 : parent.width - 28 - width
                    y: card.narrow ? head.y + viewCalendarPlace.y + 3 : 0
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight + 3
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: "VIEW CALENDAR"
                    contentItem: Text { text: "VIEW CALENDAR"; color: MyColors.cardTextColor; font.pixelSize: 10 }
                    background: Item {
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: MyColors.accentColor
                        }
                        // A Tab stop shows that it has the keyboard; kept within the card's
                        // clipped view at the top.
                        Rectangle {
                            objectName: "viewCalendarFocus"
                            x: -4
                            width: parent.width + 8
                            height: parent.height + 2
                            radius: 4
                            color: "transparent"
                            border.width: 1
                            border.color: MyColors.textTitleColor
                            visible: viewCalendar.visualFocus
                        }
                    }
                }
            }

            // The status filter.
            Item {
                width: parent.width
                height: 48 + 16
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 28 + 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, filterButton.x - x - 4)
                    text: "Filter Activities"
                    color: MyColors.cardTextColor
                    font.bold: true
                    font.pixelSize: 14
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 5
                }
                ToolButton {
                    id: filterButton
                    objectName: "activityFilterButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 28
                    anchors.verticalCenter: parent.verticalCenter
                    icon.source: "qrc:/Vantrel/ui/screens/vehiclestatus/icons/filter.svg"
                    icon.color: MyColors.cardTextColor
                    Accessible.name: "Filter Activities"
                    onClicked: filterMenu.open()

                    Menu {
                        id: filterMenu
                        objectName: "activityFilterMenu"
                        y: filterButton.height
                        background: Rectangle { implicitWidth: 200; color: MyColors.backgroundColor; radius: 4 }
                        Repeater {
                            model: [{ label: "Scheduled", status: "SCHEDULED" }, { label: "On Going", status: "ONGOING" },
                                    { label: "Overdue", status: "OVERDUE" }, { label: "Task", status: "TASK" }]
                            // Check boxes keep the menu open while the user ticks several.
                            delegate: CheckBox {
                                required property var modelData
                                objectName: "filter:" + modelData.status
                                width: 200
                                height: 48
                                checked: card.activityFilter[modelData.status] === true
                                text: modelData.label
                                font.bold: true
                                Material.foreground: MyColors.cardTextColor
                                Material.accent: MyColors.accentColor
                                onToggled: card.setShown(modelData.status, checked)
                            }
                        }
                    }
                }
            }

            Repeater {
                model: card.shownActivities
                delegate: CalendarActivityCard {
                    required property var modelData
                    width: content.width
                    activity: modelData
                }
            }
        }
    }
}
