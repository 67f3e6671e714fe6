pragma Singleton
import QtQuick

// The indicator cards of the dashboard and their text styles (the accent and danger colours of
// the palette, written out: a singleton of the module cannot import the module it is part of). One list for the whole run: the
// order the user gives the cards holds after the dashboard is left and opened again.
QtObject {
    property ListModel kpiCards: ListModel {
        ListElement { title: "Vehicles"; value: "200"; percentage: 12; interval: 30 }
        ListElement { title: "Active Vehicles"; value: "125"; percentage: -5; interval: 30 }
        ListElement { title: "On Service"; value: "20"; percentage: 12; interval: 30 }
        ListElement { title: "Inactive vehicles"; value: "33"; percentage: 12; interval: 30 }
        ListElement { title: "Expenses"; value: "3450 EUR"; percentage: 12; interval: 30 }
    }

    readonly property var kCardKpiTitleStyle: ({ color: "#CECEF4", size: 15, bold: true })
    readonly property var kCardKpiValueStyle: ({ color: "#FFFFFF", size: 22, bold: true })
    readonly property var kCardKpiPositivePercentageStyle: ({ color: "#15D7A8", size: 12, bold: true })
    readonly property var kCardKpiNegativePercentageStyle: ({ color: "#FF2566", size: 12, bold: true })
    readonly property var kCardKpiIntervalStyle: ({ color: "#CECEF4", size: 12, bold: true })

    // "+12.0%", "-5.0%", "+2.5%": the shortest decimal text of the number, ".0" for a whole one.
    function formatPercentage(x) {
        const number = Number.isInteger(x) ? x.toFixed(1) : String(x)
        return (x >= 0 ? "+" : "") + number + "%"
    }
}
