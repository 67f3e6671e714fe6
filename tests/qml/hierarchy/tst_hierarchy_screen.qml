import QtQuick
import QtTest
import QtQml.Models
import Vantrel
import VantrelTest

// The hierarchy screen against the sandbox, driven with real mouse and key events: the trees of
// two tenants, selection, renaming a unit and a tenant, creating and deleting a unit, moving a
// unit by a long-press drag, the general search and the narrow layout. Every request is checked
// for the "x-tenant" of the unit or tenant concerned.
Item {
    id: root
    width: 1100
    height: 1200

    GeneralSearchCubit {
        id: search
        currentPath: "/hierarchy"
    }

    Component {
        id: screenComponent
        HierarchyScreen {
            width: root.width
            height: root.height
            generalSearchCubit: search
        }
    }

    SignalSpy { id: stateSpy; signalName: "stateChanged" }

    TestCase {
        id: test
        name: "HierarchyScreen"
        when: windowShown

        property var screen: null
        property var tenants: []
        readonly property string north: tenants.length > 0 ? tenants[0] : ""
        readonly property string south: tenants.length > 1 ? tenants[1] : ""

        function init() {
            tenants = HierarchySandbox.reset("normal")
            screen = createTemporaryObject(screenComponent, root)
            tryCompare(screen.cubit, "phase", "loaded", 10000)
            verify(Frames.rendered(screen))
            HierarchySandbox.clearJournal()
            stateSpy.target = screen.cubit
        }

        function cleanup() {
            while (Util.openCount > 0) {
                Util.pop(root)
                wait(50)
            }
            // A closing surface's barrier takes every click until it is gone.
            tryCompare(Util, "onScreenCount", 0, 15000)
        }

        // The built rows of the tree.
        function rows() {
            const list = []
            const kids = screen.tree.treeView.contentItem.children
            for (let i = 0; i < kids.length; ++i) {
                if (kids[i].visible && String(kids[i].objectName).startsWith("hierarchyRow:"))
                    list.push(kids[i])
            }
            return list
        }
        function findRow(name, tenantId) {
            const list = rows()
            for (let i = 0; i < list.length; ++i) {
                if (list[i].name === name && (tenantId === undefined || list[i].tenantId === tenantId))
                    return list[i]
            }
            return null
        }
        function row(name, tenantId) {
            tryVerify(() => findRow(name, tenantId) !== null, 5000, "no row " + name)
            return findRow(name, tenantId)
        }
        function partOf(r, name) {
            for (let i = 0; i < r.children.length; ++i) {
                if (r.children[i].objectName === name)
                    return r.children[i]
            }
            return null
        }
        function labelOf(r) { return partOf(r, "hierarchyLabel") }
        function tap(r) {
            const label = labelOf(r)
            mouseClick(label, label.width / 2, label.height / 2)
        }
        function reloaded() {
            tryCompare(screen.cubit, "phase", "loaded", 10000)
            verify(Frames.rendered(screen))
        }
        // A change keeps the tree shown ("loaded") while it is sent and loads it again after:
        // wait for a state published after `act`, then for the tree loaded again.
        function changeAndReload(act) {
            stateSpy.clear()
            act()
            tryVerify(() => stateSpy.count > 0 && screen.cubit.phase === "loaded", 10000, "no new tree")
            verify(Frames.rendered(screen))
        }
        function typeInto(field, text) {
            mouseClick(field.controller, 10, field.controller.height / 2)
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        // Up or Down until the tree's current row is that row.
        function keyToRow(target) {
            const at = () => {
                const current = rows().filter(r => r.current)
                return current.length ? current[0].row : -1
            }
            for (let i = 0; i < 100 && at() !== target; ++i)
                keyClick(at() < target ? Qt.Key_Down : Qt.Key_Up)
            compare(at(), target)
        }
        function requests(method, path) { return HierarchySandbox.journal(method, path) }

        // Press, hold past the long press, move to the target with the button down, and leave
        // the pointer over it; the caller releases.
        function dragOnto(source, target) {
            const from = labelOf(source)
            const to = labelOf(target)
            const start = from.mapToItem(root, from.width / 2, from.height / 2)
            const end = to.mapToItem(root, to.width / 2, to.height / 2)
            mousePress(root, start.x, start.y, Qt.LeftButton)
            wait(650)
            for (let i = 1; i <= 12; ++i)
                mouseMove(root, start.x + (end.x - start.x) * i / 12, start.y + (end.y - start.y) * i / 12, -1,
                          Qt.LeftButton)
            return end
        }

        function test_treesOfTwoTenantsAllExpanded() {
            verify(row("root"))
            verify(row("Vantrel Logistics North"))
            verify(row("Vantrel Logistics South"))
            // Every level shows, in both tenants.
            compare(row("East Drivers", north).depth, 4)
            compare(row("West Planning", south).depth, 4)
            compare(rows().length, 31)
            // After a load the first tenant is selected: its details show and CREATE works.
            compare(screen.details.visible, true)
            compare(screen.details.nodeItem.kind, "tenant")
            compare(screen.details.nameField.text, "Vantrel Logistics North")
            compare(screen.tree.createButton.isEnabled, true)
            compare(row("Vantrel Logistics North").highlighted, true)
            compare(row("root").highlighted, true)
            // A node keeps its toggle: collapsing hides its units.
            const ops = row("Operations", north)
            const toggle = partOf(ops, "hierarchyToggle")
            mouseClick(toggle, toggle.width / 2, toggle.height / 2)
            tryVerify(() => findRow("Operations East", north) === null)
            const again = partOf(row("Operations", north), "hierarchyToggle")
            mouseClick(again, again.width / 2, again.height / 2)
            verify(row("Operations East", north))
        }

        function test_selectAndRenameAUnit() {
            tap(row("Operations East", south))
            compare(screen.cubit.selectedNodeId, row("Operations East", south).nodeId)
            compare(row("Operations East", south).highlighted, true)
            compare(row("root").highlighted, false)
            compare(row("Vantrel Logistics South").highlighted, false)
            compare(screen.details.nodeItem.kind, "unit")
            compare(screen.details.childNames, ["East Drivers", "East Workshop"])
            // A unit with children cannot be deleted.
            compare(screen.details.canDelete, false)
            mouseClick(screen.details.deleteButton)
            wait(100)
            compare(requests("DELETE", "/OrgUnits").length, 0)

            typeInto(screen.details.nameField, "Ops East")
            changeAndReload(() => mouseClick(screen.details.updateButton))
            const puts = requests("PUT", "/OrgUnits/")
            compare(puts.length, 1)
            compare(puts[0].tenant, south)
            verify(puts[0].body.indexOf("\"Name\":\"Ops East\"") > 0)
            verify(row("Ops East", south))
            // The first tenant is selected again.
            compare(screen.details.nameField.text, "Vantrel Logistics North")
        }

        // After a change the reload shows the first tenant: the keys the user goes on typing,
        // and Enter, must not rename it.
        function test_keysAfterAReloadRenameNothing() {
            tap(row("Operations East", south))
            typeInto(screen.details.nameField, "Ops East")
            changeAndReload(() => keyClick(Qt.Key_Return))
            tryCompare(screen.details.nameField, "text", "Vantrel Logistics North", 10000)
            compare(screen.details.nameField.controller.activeFocus, false)
            for (const c of "Ltd")
                keyClick(c)
            keyClick(Qt.Key_Return)
            wait(300)
            compare(requests("PUT", "/Tenants/").length, 0)
            compare(requests("PUT", "/OrgUnits/").length, 1)
            verify(row("Vantrel Logistics North"))
        }

        // A double click on a change button asks once: the second click finds the button inert
        // until the change ended, and no error tells of a second request that failed.
        function test_doubleClickSendsOneRequest_data() {
            return [
                { tag: "delete", button: "deleteButton", method: "DELETE" },
                { tag: "rename", button: "updateButton", method: "PUT" }
            ]
        }
        function test_doubleClickSendsOneRequest(data) {
            // A unit of its own, which no person belongs to.
            tap(row("Operations West", north))
            mouseClick(screen.tree.createButton)
            tryVerify(() => Util.topSurface(root) !== null)
            const dialog = Util.topSurface(root).content
            tryVerify(() => dialog.nameField.controller.activeFocus)
            for (const c of "Spare Desk")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(Util, "openCount", 0, 10000)
            reloaded()
            wait(500)
            tap(row("Spare Desk", north))
            compare(screen.details.canDelete, true)
            // The first answer comes late: the second click falls inside the change.
            HierarchySandbox.addFault({ method: data.method, path: "/OrgUnits", delay_ms: 400, times: 1 })
            mouseDoubleClickSequence(screen.details[data.button])
            reloaded()
            wait(500)
            compare(requests(data.method, "/OrgUnits/").length, 1)
            compare(Util.openCount, 0, Util.openCount ? Util.topSurface(root).content.title : "")
        }

        // Escape while the create runs closes the dialog; a refusal that comes later is still told.
        function test_createClosedWhileRunningStillTellsTheOutcome() {
            HierarchySandbox.addFault({ method: "POST", path: "/OrgUnits", status: 500, delay_ms: 600, times: 1 })
            tap(row("Operations West", north))
            mouseClick(screen.tree.createButton)
            tryVerify(() => Util.topSurface(root) !== null)
            const dialog = Util.topSurface(root).content
            tryVerify(() => dialog.nameField.controller.activeFocus)
            for (const c of "Depot")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "busy", true)
            keyClick(Qt.Key_Escape)
            tryCompare(Util, "openCount", 0)
            tryCompare(Util, "openCount", 1, 10000)
            compare(Util.topSurface(root).content.title, "The unit was not created")
            compare(requests("POST", "/OrgUnits").length, 1)
        }

        function test_fieldKeepsTypingUntilTheSelectionChanges() {
            tap(row("Administration", north))
            typeInto(screen.details.nameField, "Half typed")
            // The same unit again keeps the text; another one replaces it.
            tap(row("Administration", north))
            compare(screen.details.nameField.text, "Half typed")
            tap(row("Administration", south))
            compare(screen.details.nameField.text, "Administration")
        }

        function test_renameATenantWithEnter() {
            tap(row("Vantrel Logistics South"))
            compare(screen.details.nodeItem.kind, "tenant")
            compare(row("Vantrel Logistics South").highlighted, true)
            compare(screen.details.canDelete, false)
            typeInto(screen.details.nameField, "Vantrel South GmbH")
            changeAndReload(() => keyClick(Qt.Key_Return))
            const puts = requests("PUT", "/Tenants/")
            compare(puts.length, 1)
            compare(puts[0].tenant, south)
            verify(puts[0].target.endsWith("/Tenants/" + south))
            verify(row("Vantrel South GmbH"))
            verify(findRow("Vantrel Logistics South") === null)
        }

        function test_createBelowAUnitThenDeleteIt() {
            tap(row("Operations West", north))
            mouseClick(screen.tree.createButton)
            tryVerify(() => Util.topSurface(root) !== null && Util.topSurface(root).content.objectName === "orgUnitDialog")
            const dialog = Util.topSurface(root).content
            compare(dialog.parentName, "Operations West")
            compare(dialog.tenantName, "Vantrel Logistics North")
            tryVerify(() => dialog.nameField.controller.activeFocus)

            // An empty name is refused and the dialog stays.
            keyClick(Qt.Key_Return)
            tryCompare(Util, "openCount", 2)
            keyClick(Qt.Key_Escape)
            tryCompare(Util, "openCount", 1)
            compare(requests("POST", "/OrgUnits").length, 0)

            dialog.nameField.controller.forceActiveFocus()
            for (const c of "Night Desk")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(Util, "openCount", 0, 10000)
            reloaded()
            // The dialog's barrier fades out before the tree takes clicks again.
            wait(500)
            const posts = requests("POST", "/OrgUnits")
            compare(posts.length, 1)
            compare(posts[0].tenant, north)
            verify(posts[0].body.indexOf("\"ParentOrgUnitId\":\"" + row("Operations West", north).nodeId + "\"") > 0)
            const created = row("Night Desk", north)
            compare(created.depth, row("West Drivers", north).depth)

            tap(created)
            compare(screen.details.canDelete, true)
            // The reload reuses the row items: keep what is asked of them first.
            const createdId = created.nodeId
            changeAndReload(() => mouseClick(screen.details.deleteButton))
            const deletes = requests("DELETE", "/OrgUnits/")
            compare(deletes.length, 1)
            compare(deletes[0].tenant, north)
            verify(deletes[0].target.endsWith(createdId))
            tryVerify(() => findRow("Night Desk") === null)
        }

        function test_failedCreateKeepsTheDialogAndTheName() {
            HierarchySandbox.addFault({ method: "POST", path: "/OrgUnits", status: 500, times: 1 })
            tap(row("Vantrel Logistics South"))
            mouseClick(screen.tree.createButton)
            tryVerify(() => Util.topSurface(root) !== null)
            const dialog = Util.topSurface(root).content
            compare(dialog.parentId, "")
            tryVerify(() => dialog.nameField.controller.activeFocus)
            for (const c of "Depot")
                keyClick(c)
            keyClick(Qt.Key_Return)
            // The error over the dialog, which keeps the name.
            tryCompare(Util, "openCount", 2, 10000)
            compare(Util.topSurface(root).content.title, "The unit was not created")
            keyClick(Qt.Key_Escape)
            tryCompare(Util, "openCount", 1)
            compare(dialog.nameField.text, "Depot")
            compare(requests("POST", "/OrgUnits")[0].tenant, south)
            // Escape cancels.
            dialog.nameField.controller.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(Util, "openCount", 0)
        }

        function test_longPressDragMovesAUnit() {
            const dragged = row("West Drivers", south)
            const target = row("Administration East", south)
            const draggedId = dragged.nodeId
            const targetId = target.nodeId
            const end = dragOnto(dragged, target)
            tryCompare(screen.tree.dragProxy.Drag, "active", true)
            compare(screen.tree.dragProxy.name, "West Drivers")
            tryCompare(target, "dropTarget", true)
            changeAndReload(() => mouseRelease(root, end.x, end.y, Qt.LeftButton))
            const puts = requests("PUT", "/OrgUnits/")
            compare(puts.length, 1)
            compare(puts[0].tenant, south)
            verify(puts[0].target.endsWith(draggedId))
            verify(puts[0].body.indexOf("\"ParentOrgUnitId\":\"" + targetId + "\"") > 0)
            tap(row("Administration East", south))
            compare(screen.details.childNames.slice().sort(), ["East Accounting", "East Planning", "West Drivers"])
        }

        // Without a mouse: Ctrl+X on the unit, the arrows to its new parent, Ctrl+V; the details
        // tell what is going on, and a paste the drag would refuse moves nothing.
        function test_moveAUnitWithTheKeyboard() {
            const view = screen.tree.treeView
            const dragged = row("West Drivers", south)
            const target = row("Administration East", south)
            const draggedId = dragged.nodeId
            const targetId = target.nodeId
            const from = dragged.row
            const to = target.row
            screen.tree.createButton.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            compare(view.activeFocus, true)
            keyToRow(from)
            keyClick(Qt.Key_X, Qt.ControlModifier)
            const note = findChild(screen, "nodeItemMoveNote")
            compare(note.visible, true)
            verify(note.text.indexOf("West Drivers") >= 0, note.text)
            // Onto a tenant: refused, the cut unit stays cut.
            keyToRow(row("Vantrel Logistics North").row)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            wait(200)
            compare(requests("PUT", "/OrgUnits/").length, 0)
            verify(note.text.indexOf("only below another unit") >= 0, note.text)
            keyToRow(to)
            changeAndReload(() => keyClick(Qt.Key_V, Qt.ControlModifier))
            const puts = requests("PUT", "/OrgUnits/")
            compare(puts.length, 1)
            compare(puts[0].tenant, south)
            verify(puts[0].target.endsWith(draggedId))
            verify(puts[0].body.indexOf("\"ParentOrgUnitId\":\"" + targetId + "\"") > 0)
            tap(row("Administration East", south))
            compare(screen.details.childNames.slice().sort(), ["East Accounting", "East Planning", "West Drivers"])
        }

        function test_dropsThatAreRefused_data() {
            return [
                { tag: "onto a unit of another tenant", source: "West Drivers", sourceTenant: 1,
                  target: "Administration East", targetTenant: 0 },
                { tag: "onto itself", source: "West Drivers", sourceTenant: 1, target: "West Drivers", targetTenant: 1 },
                { tag: "onto a tenant", source: "West Drivers", sourceTenant: 1, target: "Vantrel Logistics South",
                  targetTenant: -1 }
            ]
        }

        function test_dropsThatAreRefused(data) {
            const source = row(data.source, tenants[data.sourceTenant])
            const target = data.targetTenant < 0 ? row(data.target) : row(data.target, tenants[data.targetTenant])
            const end = dragOnto(source, target)
            tryCompare(screen.tree.dragProxy.Drag, "active", true)
            wait(150)
            compare(target.dropTarget, false)
            mouseRelease(root, end.x, end.y, Qt.LeftButton)
            wait(200)
            compare(requests("PUT", "/OrgUnits/").length, 0)
            compare(screen.cubit.phase, "loaded")
            compare(screen.tree.dragProxy.Drag.active, false)
        }

        function test_dragOfATenantCarriesNothing() {
            const end = dragOnto(row("Vantrel Logistics South"), row("Administration East", south))
            wait(100)
            compare(screen.tree.dragProxy.Drag.active, false)
            mouseRelease(root, end.x, end.y, Qt.LeftButton)
            wait(200)
            compare(requests("PUT", "/OrgUnits/").length, 0)
        }

        function test_moveBelowItsOwnSubUnitShowsTheServicesRefusal() {
            const end = dragOnto(row("Operations", north), row("East Drivers", north))
            tryCompare(row("East Drivers", north), "dropTarget", true)
            mouseRelease(root, end.x, end.y, Qt.LeftButton)
            tryCompare(Util, "openCount", 1, 10000)
            compare(Util.topSurface(root).content.title, "The unit was not moved")
            compare(requests("PUT", "/OrgUnits/")[0].tenant, north)
            // The tree stays.
            compare(screen.cubit.phase, "loaded")
            verify(row("East Drivers", north))
        }

        function test_aShortPressOnlySelects() {
            const r = row("West Workshop", north)
            const label = labelOf(r)
            mousePress(label, label.width / 2, label.height / 2)
            mouseMove(label, label.width / 2, label.height / 2 + 40, -1, Qt.LeftButton)
            mouseRelease(label, label.width / 2, label.height / 2 + 40)
            compare(screen.tree.dragProxy.Drag.active, false)
            tap(r)
            compare(screen.cubit.selectedNodeId, r.nodeId)
        }

        function test_generalSearchAndClear() {
            search.notifySearch("Drivers")
            compare(search.stateName, "GeneralSearchExecuted")
            // The tree of the hits replaces the whole one.
            tryVerify(() => findRow("Operations") === null && rows().length === 7, 15000, "the hits shown")
            verify(Frames.rendered(screen))
            // Each tenant shows every hit directly below it; nothing is selected.
            compare(row("East Drivers", north).depth, 2)
            compare(row("East Drivers", south).depth, 2)
            compare(row("West Drivers", north).depth, 2)
            compare(row("West Drivers", south).depth, 2)
            compare(findRow("Operations"), null)
            compare(rows().length, 7)
            compare(screen.tree.createButton.isEnabled, false)
            compare(screen.details.visible, false)
            mouseClick(screen.tree.createButton)
            wait(100)
            compare(Util.openCount, 0)
            compare(requests("GET", "/OrgUnits/tree").length, 0)

            // The empty text loads everything anew.
            search.notifySearch("")
            reloaded()
            compare(requests("GET", "/Tenants").length, 1)
            compare(rows().length, 31)
        }

        function test_narrowShowsOnlyTheDetailsAndSearchesWhenWideAgain() {
            screen.width = 560
            verify(Frames.rendered(screen))
            compare(screen.tree.visible, false)
            compare(screen.details.visible, true)
            search.notifySearch("Workshop")
            compare(search.stateName, "GeneralSearchMakeSearch")
            screen.width = root.width
            compare(search.stateName, "GeneralSearchExecuted")
            // The tree of the hits replaces the whole one.
            tryVerify(() => findRow("Operations") === null, 15000, "the hits shown")
            verify(Frames.rendered(screen))
            compare(row("East Workshop", north).depth, 2)
            compare(row("West Workshop", north).depth, 2)
        }

        // Without a selection the narrow layout, which has no tree, says how to get one.
        function test_narrowWithoutSelectionSaysWhatToDo() {
            search.notifySearch("Drivers")
            verify(Frames.rendered(screen))
            const message = findChild(screen, "hierarchyNothingSelected")
            compare(message.text, "Select a tenant or a unit to see its details.")
            screen.width = 560
            verify(Frames.rendered(screen))
            compare(screen.tree.visible, false)
            compare(message.visible, true)
            compare(message.text, "Widen the window to see the tree and choose a tenant or a unit.")
            screen.width = root.width
            search.notifySearch("")
            reloaded()
        }

        // A name longer than the tree is wide ends in an ellipsis inside the view.
        function test_longNamesEndInAnEllipsis() {
            const longName = "East Drivers and the Night Shift Maintenance Crew"
            tap(row("East Drivers", north))
            typeInto(screen.details.nameField, longName)
            changeAndReload(() => keyClick(Qt.Key_Return))
            const label = labelOf(row(longName, north))
            const view = screen.tree.treeView
            verify(label.mapToItem(view, label.width, 0).x <= view.width, "the label runs past the tree")
            compare(label.truncated, true)
        }

        // The tree shows its focus ring on the first Tab, before any arrow.
        function test_treeShowsFocusFromTheFirstTab() {
            const view = screen.tree.treeView
            screen.tree.createButton.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            compare(view.activeFocus, true)
            tryVerify(() => rows().some(r => r.current), 2000, "no current row")
            const ring = rows().filter(r => r.current)[0]
            compare(ring.children[0].border.width, 1)
        }

        function test_keyboardSelectsTheCurrentRow() {
            const tree = screen.tree.treeView
            tree.forceActiveFocus()
            tree.selectionModel.setCurrentIndex(tree.modelIndex(0, 0), ItemSelectionModel.NoUpdate)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(screen.cubit.selectedNodeId, row("Operations", north).nodeId)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Space)
            compare(screen.cubit.hasSelectedTenant, false)
            compare(screen.details.visible, false)
        }

        function test_failedLoadShowsTheMessage() {
            HierarchySandbox.addFault({ method: "GET", path: "/OrgUnits/tree", status: 500, times: 1 })
            screen.cubit.startGetDataFromApi()
            tryCompare(screen.cubit, "phase", "error", 10000)
            const message = findChild(screen, "hierarchyError")
            compare(message.visible, true)
            compare(message.message, "Something went wrong, please try again")
        }
    }
}
