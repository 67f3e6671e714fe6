import QtQuick
import QtQuick.Controls
import Vantrel

// "/vehicles": the planning chart of the working tenant's vehicles over a seven-day window that
// starts now. The planning holder lives as long as the screen; the filter sources (vehicle types,
// pools, statistics with the availabilities) are loaded once per screen. Every loading phase
// shows the indicator in place of the chart, a failure the error text. Each loading phase gets a
// chart of its own, made while its lists are decoded (behind the indicator, a little per frame),
// so that once they are there only their rows are left to draw.
//
// The dialogs are opened by the signals below (bookings, cases, reports, the vehicle), which the
// planning-dialog opener answers.
Item {
    id: screen
    objectName: "vehiclesGanttScreen"

    property MyApp app: null
    property GeneralSearchCubit generalSearchCubit: null

    // The window: now to now + 7 × 24 hours; only the arrows move it.
    property date startDate: new Date()
    property date endDate: new Date(startDate.getTime() + 7 * 24 * 3600 * 1000)
    // The chips switched on, in the order switched on; outlives the chart's rebuilds.
    readonly property FilterSelection selectedFilters: FilterSelection {}
    readonly property alias cubit: planning
    readonly property GanttChart chart: chartLoader.item as GanttChart
    // A search asked for while the chart was not shown waits for the next loaded state.
    property var pendingSearch: undefined
    // Whether the answers of this loading phase are in (they are decoded off the window's thread
    // then): the next chart is made from that moment, hidden. Made while they arrive, it held up
    // the window's thread, which takes each answer over and starts its decoding.
    property bool answersIn: false
    Connections {
        target: screen.app
        function onAwaitingAnswersChanged() {
            if (!screen.app.awaitingAnswers && planning.status === CubitBase.Loading)
                screen.answersIn = true
        }
    }
    // The first vehicle in view and how far its row is scrolled: a reload of the same view
    // (after a change) shows the chart at that place again.
    property var keptPlace: null

    signal showAssignmentDialog(var vehicle, var fromTime, var toTime)
    signal showCaseDialog(var vehicle)
    signal showMileageReportDialog(var vehicle)
    signal showVehicleDialog(var vehicle)
    signal editAssignment(var assignment)
    signal editCase(var caseRecord)
    signal editMileageReport(var report)

    readonly property bool sourcesLoaded: vehicleTypes.status === CubitBase.Loaded && pools.status === CubitBase.Loaded
                                          && vehicleStats.status === CubitBase.Loaded
    readonly property string sourcesError: vehicleTypes.status === CubitBase.Error ? vehicleTypes.errorText
                                           : pools.status === CubitBase.Error ? pools.errorText
                                           : vehicleStats.status === CubitBase.Error ? "The vehicle statistics could not be loaded" : ""

    GanttChartCarCubit {
        id: planning
        objectName: "ganttChartCarCubit"
        Component.onCompleted: startGetDataFromApi()
        onStateChanged: {
            screen.answersIn = false
            if (isLoaded && screen.pendingSearch !== undefined) {
                const text = screen.pendingSearch
                screen.pendingSearch = undefined
                screen.runSearch(text)
            }
        }
        onRecordGone: screen.showMessage("That entry no longer exists; the chart shows the current data.")
    }
    VehicleTypesCubit { id: vehicleTypes; Component.onCompleted: startGetDataFromApi() }
    PoolsCubit { id: pools; Component.onCompleted: startGetDataFromApi() }
    VehicleStatsCubit { id: vehicleStats }

    // A short message at the bottom of the screen.
    function showMessage(text) {
        snack.show(text)
    }

    function runSearch(text) {
        if (text === "")
            planning.startGetDataFromApi()
        else
            planning.startSearchItems(text)
    }

    Connections {
        target: screen.generalSearchCubit
        function onStateChanged() {
            const search = screen.generalSearchCubit
            if (search.status !== GeneralSearchCubit.MakeSearch)
                return
            if (planning.isLoaded)
                screen.runSearch(search.text)
            else
                screen.pendingSearch = search.text
            search.searchExecuted()
        }
    }

    function filterOf(label, value, filterName) {
        return FilterHelpers.makeFilter(label, value, filterName, selectedFilters.contains(
            FilterHelpers.makeFilter(label, value, filterName)))
    }

    // Vehicle type, pool and availability, each chip selected when the selection holds it.
    function filterGroups() {
        const groups = [
            { title: "Vehicle Type", filters: Array.from(vehicleTypes.vehicleTypes, t => filterOf(t.name, t.id, "VehicleTypeId")) },
            { title: "Pool", filters: Array.from(pools.pools, p => filterOf(p.name, p.id, "PoolId")) },
            { title: "Vehicle Stats", filters: Array.from(vehicleStats.availabilityChoices, a => filterOf(a.label, a.value, "AvailabilityId")) }
        ]
        return groups
    }

    function toggleFilter(filter) {
        selectedFilters.setSelected(filter, !selectedFilters.contains(filter))
        console.log("Selected filters: " + JSON.stringify(selectedFilters.filters))
    }

    MyCircularProgressIndicator {
        objectName: "planningLoading"
        anchors.centerIn: parent
        visible: planning.status === CubitBase.Loading
                 || (planning.isLoaded && !screen.sourcesLoaded && screen.sourcesError === "")
    }

    VtlErrorWidget {
        objectName: "planningError"
        anchors.fill: parent
        anchors.margins: 40
        visible: planning.status === CubitBase.Error || (planning.isLoaded && screen.sourcesError !== "")
        message: planning.status === CubitBase.Error ? "Something went wrong, please try again"
                                                              : screen.sourcesError
    }

    Loader {
        id: chartLoader
        objectName: "chartLoader"
        anchors.fill: parent
        readonly property bool shown: planning.isLoaded && screen.sourcesLoaded
        active: planning.isLoaded || (planning.status === CubitBase.Loading && screen.answersIn)
        visible: shown
        // Made a little per frame while the lists are decoded; at once when they are there first.
        asynchronous: !shown
        focus: true

        // The rows of a loaded state: a reload of the same view shows the place it stood at.
        function placeRows(chart) {
            if (!planning.isLoaded)
                return
            if (planning.sameView && screen.keptPlace)
                chart.showPlace(screen.keptPlace)
            else
                screen.keptPlace = null
        }
        onLoaded: placeRows(item as GanttChart)

        sourceComponent: GanttChart {
            id: loadedChart
            objectName: "ganttChart"
            focus: true
            title: MyLocalization.vehiclesText
            startDate: screen.startDate
            endDate: screen.endDate
            items: planning.vehicles
            assignments: planning.assignments
            cases: planning.cases
            mileageReports: planning.mileageReports
            filterGroups: screen.filterGroups()
            itemBuilder: Component {
                VehicleRowHeading {
                    onVehicleClicked: (vehicle) => screen.showVehicleDialog(vehicle)
                    onCreateCaseClicked: (vehicle) => screen.showCaseDialog(vehicle)
                    onCreateAssignmentClicked: (vehicle) => screen.showAssignmentDialog(
                        vehicle, screen.startDate, new Date(screen.endDate.getTime() - 24 * 3600 * 1000))
                    onCreateMileageReportClicked: (vehicle) => screen.showMileageReportDialog(vehicle)
                }
            }
            onCellsSelected: (start, end, vehicle) => screen.showAssignmentDialog(vehicle, start, end)
            onDateRangeChanged: (start, end) => { screen.startDate = start; screen.endDate = end }
            onAssignmentTap: (assignment) => screen.editAssignment(assignment)
            onCaseTap: (caseRecord) => screen.editCase(caseRecord)
            onMileageReportTap: (report) => screen.editMileageReport(report)
            onFilterSelected: (filter) => screen.toggleFilter(filter)
            onFilterApply: planning.startFilterVehicles(screen.selectedFilters.generateFiltersString())
            onPlaceMoved: (place) => screen.keptPlace = place
            onRowsReplaced: chartLoader.placeRows(loadedChart)
        }
    }

    // Across the bottom of the screen, over the chart.
    SnackBar {
        id: snack
        objectName: "planningSnackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    PlanningDialogOpener { screen: screen; cubit: planning }
}
