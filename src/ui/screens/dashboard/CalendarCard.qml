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

    function dotsFor(key) {
        let n = 0
        for (const a of shownActivities)
            n += a.date === key ? 1 : 0
        return n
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
                        textFormat: Text.PlainText
                        text: "You have " + card.shownActivities.length + " activities"
                        color: MyColors.cardTextColor
                        font.pixelSize: 12
                    }
                    Item { width: 1; height: 10 }

                    // Header: month, format button, page arrows.
                    Item {
                        width: parent.width
                        height: 36
                        Text {
                            id: monthTitle
                            objectName: "monthTitle"
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, formatButton.x - 8)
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
                            anchors.right: previous.left
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: formatText.implicitWidth + 16
                            implicitHeight: 24
                            focusPolicy: Qt.StrongFocus
                            onClicked: days.switchFormat()
                            background: Rectangle {
                                radius: 30
                                color: "transparent"
                                border.color: formatButton.activeFocus ? MyColors.accentColor : MyColors.cardTextColor
                            }
                            contentItem: Text {
                                id: formatText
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
                            anchors.verticalCenter: parent.verticalCenter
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
                            anchors.verticalCenter: parent.verticalCenter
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
                                text: Qt.locale("en_US").dayName(index, Locale.ShortFormat)
                                color: MyColors.cardTextColor
                                font.pixelSize: 12
                            }
                        }
                    }

                    Grid {
                        id: grid
                        objectName: "calendarGrid"
                        columns: 7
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
                                onClicked: {
                                    card.selectedDay = modelData.key
                                    days.focusedDay = modelData.key
                                }
                                background: Item {
                                    Rectangle {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 4
                                        width: 30; height: 30
                                        radius: 15
                                        color: cell.selected ? "#5C6BC0" : "#585876"
                                        visible: cell.selected || cell.modelData.today
                                    }
                                }
                                contentItem: Item {
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: 4
                                        height: 30
                                        verticalAlignment: Text.AlignVCenter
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
                    objectName: "viewCalendar"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.rightMargin: 28
                    implicitWidth: viewText.implicitWidth
                    implicitHeight: viewText.implicitHeight + 3
                    contentItem: Text { id: viewText; text: "VIEW CALENDAR"; color: MyColors.cardTextColor; font.pixelSize: 10 }
                    background: Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: MyColors.accentColor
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
                    text: "Filter Activities"
                    color: MyColors.cardTextColor
                    font.bold: true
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
