import QtQuick
import QtQuick.Layouts
import Vantrel

// The route "/hierarchy": every tenant of the user with its units as a tree below "root", the
// details of the selected tenant or unit beside it, CREATE for a unit below the selection, drag
// and drop to move a unit, and the general search of the application bar. Where the screen is
// given 600 or less, only the details are shown.
Item {
    id: screen

    // Given by the page frame.
    property GeneralSearchCubit generalSearchCubit: null
    readonly property alias cubit: cubit
    readonly property bool wide: width > 600
    readonly property alias tree: treePart
    readonly property alias details: details

    // One change at a time: from the first click until its answer every change control is
    // inert, so a double click sends one request.
    property int changesRunning: 0
    readonly property bool changing: changesRunning > 0

    // Waits for a change's request (kept by a watch of its own until the answer); `title` is that
    // of the error shown if it fails.
    function track(request, title) {
        if (!request)
            return
        pendingChange.createObject(screen, { request: request, title: title })
        changesRunning += 1
    }

    function changeEnded(ok, errorText, title) {
        changesRunning -= 1
        // A keyboard move has ended either way; a failure is told by the error below.
        treePart.moveNote = ""
        if (!ok)
            Util.showErrorDialog(screen, errorText, title)
    }

    // A search asked for while the tree is not shown (loading, or the narrow layout) waits until
    // it is. The request is acknowledged first: the search publishes states at once, which come
    // back here.
    function runPendingSearch() {
        const search = generalSearchCubit
        if (!search || search.status !== GeneralSearchCubit.MakeSearch || cubit.status !== CubitBase.Loaded || !wide)
            return
        const text = search.text
        search.searchExecuted()
        if (text === "")
            cubit.startGetDataFromApi()
        else
            cubit.startSearchItems(text)
    }

    function openCreateDialog() {
        // A map of the details (Qt 6.4's linter knows no keys of a QVariantMap).
        const d = cubit.details
        if (d.kind === undefined) // qmllint disable type
            return
        const unit = d.kind === "unit"
        Util.showMyDialog(orgUnitDialog, screen, true, {
            cubit: cubit,
            tenantId: d.tenantId,
            tenantName: d.tenantName,
            parentId: unit ? d.id : "",
            parentName: unit ? d.name : "",
            handOver: (request) => screen.track(request, "The unit was not created")
        })
    }

    objectName: "hierarchyScreen"
    onWideChanged: runPendingSearch()
    Component.onCompleted: cubit.startGetDataFromApi()

    HierarchyCubit {
        id: cubit
        objectName: "hierarchyCubit"
        onStateChanged: screen.runPendingSearch()
    }

    Component {
        id: pendingChange
        Connections {
            id: watch
            property ChangeRequest request: null
            property string title
            target: request
            function onFinished(ok) {
                const errorText = watch.request.errorText
                const title = watch.title
                watch.request = null
                watch.destroy()
                screen.changeEnded(ok, errorText, title)
            }
        }
    }

    Connections {
        target: screen.generalSearchCubit
        function onStateChanged() { screen.runPendingSearch() }
    }

    Component {
        id: orgUnitDialog
        OrgUnitDialog {}
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.margins: 20

        RowLayout {
            id: layout
            // The screen is at most 800 wide, at the left of the page.
            width: Math.min(800, area.width)
            height: area.height
            spacing: 20
            // Kept while loading: selecting only flickers through the loading state, and the
            // tree keeps its rows and scroll position.
            visible: cubit.status === CubitBase.Loaded

            HierarchyTree {
                id: treePart
                objectName: "hierarchyTree"
                visible: screen.wide
                cubit: cubit
                Layout.fillHeight: true
                Layout.preferredWidth: Math.max(240, (screen.Window.width > 0 ? screen.Window.width : screen.width) * 0.2)
                onCreateRequested: screen.openCreateDialog()
                changing: screen.changing
                onMoveRequested: (draggedId, targetId, tenantId) => {
                    if (!screen.changing)
                        screen.track(cubit.startUpdateChildNode(draggedId, targetId, tenantId), "The unit was not moved")
                }
            }

            NodeItemDetails {
                id: details
                cubit: cubit
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumWidth: 600
                changing: screen.changing
                moveNote: treePart.moveNote
                onUpdateRequested: (name, nodeId, tenantId) =>
                    screen.track(cubit.startUpdateNodeItemName(name, nodeId, tenantId), "The name was not changed")
                // The keyboard goes to the tree, where keys select and change nothing.
                onFocusReleased: screen.wide ? treePart.treeView.forceActiveFocus() : screen.forceActiveFocus()
                onDeleteRequested: (nodeId, tenantId) =>
                    screen.track(cubit.startDeleteOrgUnit(nodeId, tenantId), "The unit was not deleted")
            }

            // Holds the place of the details while nothing is selected.
            Item {
                visible: !details.visible
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumWidth: 600

                Text {
                    objectName: "hierarchyNothingSelected"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40
                    width: parent.width - 40
                    textFormat: Text.PlainText
                    // The narrow layout has no tree to select from: say what brings it back.
                    text: screen.wide ? "Select a tenant or a unit to see its details."
                                      : "Widen the window to see the tree and choose a tenant or a unit."
                    color: MyColors.cardTextColor
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }

        MyCircularProgressIndicator {
            objectName: "hierarchyLoading"
            anchors.centerIn: parent
            visible: cubit.status === CubitBase.Loading
        }

        VtlErrorWidget {
            objectName: "hierarchyError"
            anchors.fill: parent
            visible: cubit.status === CubitBase.Error
            message: "Something went wrong, please try again"
        }
    }
}
