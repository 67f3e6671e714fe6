import QtQuick
import Vantrel

// One route's page: its screen, inside the page frame on every page but "/".
Item {
    id: page

    required property MyApp app
    required property string path
    // Looked up each time the page is made.
    readonly property string title: app.router.titleOf(path)
    readonly property bool showHeaderNavbarAndSidebar: app.router.showsFrame(path)

    function screenFor(path) {
        switch (path) {
        case "/":
            return authenticationScreen
        case "/not-found":
            return notFoundScreen
        case "/home":
            return dashboardScreen
        case "/vehiclestatus":
            return vehicleStatusScreen
        case "/vehicleslist":
            return vehiclesListScreen
        case "/pools":
            return poolsScreen
        case "/vehicletypes":
            return vehicleTypesScreen
        case "/casetypes":
            return caseTypesScreen
        case "/persons":
            return personsScreen
        case "/hierarchy":
            return hierarchyScreen
        case "/vehicles":
            return vehiclesGanttScreen
        default:
            return titleScreen
        }
    }

    Component { id: authenticationScreen; AuthenticationScreen { app: page.app } }
    Component { id: notFoundScreen; NotFoundScreen {} }
    Component { id: dashboardScreen; DashboardScreen {} }
    Component { id: vehicleStatusScreen; VehicleStatusScreen {} }
    Component { id: vehiclesListScreen; VehiclesListScreen {} }
    Component { id: personsScreen; PersonsScreen {} }
    Component { id: hierarchyScreen; HierarchyScreen {} }
    Component { id: titleScreen; PageTitleScreen { title: page.title } }
    Component { id: poolsScreen; PoolsScreen {} }
    Component { id: vehicleTypesScreen; VehicleTypesScreen {} }
    Component { id: caseTypesScreen; CaseTypesScreen {} }
    Component { id: vehiclesGanttScreen; VehiclesGanttScreen {} }

    Loader {
        anchors.fill: parent
        active: !page.showHeaderNavbarAndSidebar
        sourceComponent: page.screenFor(page.path)
    }

    Loader {
        anchors.fill: parent
        active: page.showHeaderNavbarAndSidebar
        sourceComponent: ScreenHolder {
            app: page.app
            path: page.path
            screen: page.screenFor(page.path)
        }
    }
}
