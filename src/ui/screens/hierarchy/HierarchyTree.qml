import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Vantrel

// The tree part: the CREATE button over a card with the tree of every tenant below "root", all
// expanded. The view builds only the rows in sight, so thousands of units cost no more than a
// screenful. A long press on a unit starts dragging it; dropping it on another unit of the same
// tenant asks to move it there.
Item {
    id: part

    required property HierarchyCubit cubit
    // A change of the screen is running: CREATE waits for it.
    property bool changing: false

    signal createRequested()
    signal moveRequested(string draggedId, string targetId, string tenantId)

    // The unit cut with Ctrl+X, waiting for Ctrl+V on its new parent: the keyboard's move.
    property var cutUnit: null
    // What the keyboard move has to say (empty when nothing is under way).
    property string moveNote: ""

    readonly property alias treeView: tree
    readonly property alias dragProxy: proxy
    readonly property alias createButton: createButton

    implicitWidth: 260

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Item {
            Layout.fillWidth: true
            implicitHeight: createButton.implicitHeight

            ConfirmButton {
                id: createButton
                objectName: "hierarchyCreateButton"
                width: parent.width
                title: "Create".toUpperCase()
                // Inert until there is a tenant or unit to create under.
                isEnabled: (part.cubit.hasSelectedTenant || part.cubit.hasSelectedNode) && !part.changing
                onTap: part.createRequested()
            }
            HoverHandler {
                enabled: !createButton.isEnabled
                cursorShape: Qt.ForbiddenCursor
            }
        }

        Rectangle {
            id: card
            objectName: "hierarchyTreeCard"
            Layout.fillWidth: true
            // As tall as its rows, up to the room there is; the view scrolls beyond that.
            Layout.preferredHeight: Math.min(tree.contentHeight + 2 * tree.anchors.margins,
                                             part.height - createButton.height - 12)
            color: MyColors.backgroundCardColor
            radius: 12

            TreeView {
                id: tree
                objectName: "hierarchyTreeView"

                property HierarchyCubit cubit: part.cubit

                function expandAll() {
                    expandRecursively()
                }
                function nodeTapped(kind, nodeId) {
                    if (kind === "root")
                        cubit.goToRoot()
                    else if (kind === "tenant")
                        cubit.selectTenantItemById(nodeId)
                    else
                        cubit.selectNodeItemById(nodeId)
                }
                function cutCurrent() {
                    // A map (Qt 6.4's linter knows no keys of a QVariantMap).
                    const node = cubit.treeModel.nodeAt(selectionModel.currentIndex)
                    if (node.kind !== "unit") { // qmllint disable type
                        part.moveNote = "Only a unit can be moved."
                        return
                    }
                    part.cutUnit = node
                    part.moveNote = "Moving \u201C" + node.name + "\u201D: go to its new parent unit and press Ctrl+V, or Escape to keep it where it is."
                }
                // The same rule as a drop: onto another unit of the same tenant.
                function pasteOnCurrent() {
                    const moving = part.cutUnit
                    if (!moving)
                        return
                    const node = cubit.treeModel.nodeAt(selectionModel.currentIndex)
                    if (node.kind !== "unit" || node.tenantId !== moving.tenantId || node.nodeId === moving.nodeId) { // qmllint disable type
                        part.moveNote = "\u201C" + moving.name + "\u201D can move only below another unit of its own tenant."
                        return
                    }
                    part.cutUnit = null
                    part.moveNote = "\u201C" + moving.name + "\u201D is moved below \u201C" + node.name + "\u201D."
                    part.moveRequested(moving.nodeId, node.nodeId, node.tenantId)
                }
                function activateCurrent() {
                    const node = cubit.treeModel.nodeAt(selectionModel.currentIndex)
                    if (node.kind) // qmllint disable type
                        nodeTapped(node.kind, node.nodeId)
                }
                function beginDrag(rowItem, label, area, hotX, hotY) {
                    const at = label.mapToItem(part, 0, 0)
                    proxy.nodeId = rowItem.nodeId
                    proxy.tenantId = rowItem.tenantId
                    proxy.name = rowItem.name
                    proxy.x = at.x
                    proxy.y = at.y
                    proxy.width = label.width
                    proxy.height = label.height
                    proxy.Drag.hotSpot.x = hotX
                    proxy.Drag.hotSpot.y = hotY
                    area.drag.target = proxy
                    proxy.Drag.active = true
                }
                function endDrag(area) {
                    if (area.drag.target !== proxy)
                        return
                    if (proxy.Drag.active)
                        proxy.Drag.drop()
                    proxy.Drag.active = false
                    area.drag.target = null
                }
                function cancelDrag(area) {
                    if (area.drag.target !== proxy)
                        return
                    proxy.Drag.cancel()
                    proxy.Drag.active = false
                    area.drag.target = null
                }
                function dropped(draggedId, targetId, tenantId) {
                    if (draggedId !== targetId)
                        part.moveRequested(draggedId, targetId, tenantId)
                }
                function droppedOnTenant() {
                    VtlConsole.info(".....inserting 1st level......")
                }

                anchors.fill: parent
                anchors.margins: 8
                clip: true
                model: part.cubit.treeModel
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                activeFocusOnTab: true
                selectionModel: ItemSelectionModel { model: tree.model }
                // The one column is as wide as the view: a name too long for it ends in an
                // ellipsis (a cut name cannot be told from a shorter one).
                columnWidthProvider: (column) => tree.width
                onWidthChanged: forceLayout()
                // The dark theme leaves these light; the rows paint on the card.
                palette.base: MyColors.backgroundCardColor
                palette.alternateBase: MyColors.backgroundCardColor
                palette.highlight: MyColors.darkBoxColor
                // Shown while there is more to scroll to, so a long tree says so.
                ScrollBar.vertical: ScrollBar {
                    policy: tree.contentHeight > tree.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: HierarchyRow {}

                // The focus ring shows from the first Tab on, on the selected row (the first row
                // when nothing is selected): Enter or Space there keeps the selection (after a
                // reload too, which leaves no current row).
                function currentToSelection() {
                    const unit = cubit.hasSelectedNode ? cubit.selectedNodeId : ""
                    const tenant = cubit.hasSelectedTenant ? cubit.selectedTenantId : ""
                    let found = 0
                    for (let r = 0; r < rows && (unit !== "" || tenant !== ""); ++r) {
                        const node = cubit.treeModel.nodeAt(modelIndex(r, 0))
                        if (unit !== "" ? node.kind === "unit" && node.nodeId === unit
                                        : node.kind === "tenant" && node.nodeId === tenant) {
                            found = r
                            break
                        }
                    }
                    selectionModel.setCurrentIndex(modelIndex(found, 0), ItemSelectionModel.NoUpdate)
                }
                onActiveFocusChanged: {
                    if (activeFocus && !selectionModel.currentIndex.valid && rows > 0)
                        currentToSelection()
                }

                Keys.onPressed: (event) => {
                    if (event.matches(StandardKey.Cut))
                        cutCurrent()
                    else if (event.matches(StandardKey.Paste))
                        pasteOnCurrent()
                    else if (event.key === Qt.Key_Escape && part.cutUnit) {
                        part.cutUnit = null
                        part.moveNote = ""
                    } else {
                        event.accepted = false
                        return
                    }
                    event.accepted = true
                }
                Keys.onReturnPressed: activateCurrent()
                Keys.onEnterPressed: activateCurrent()
                Keys.onSpacePressed: activateCurrent()

                Connections {
                    target: part.cubit.treeModel
                    // Every node starts expanded; a new map (a load or a search) has new rows.
                    function onModelReset() { Util.callLater(tree.expandAll) }
                }
                Component.onCompleted: Util.callLater(tree.expandAll)
            }
        }

        Item { Layout.fillHeight: true }
    }

    // What a drag carries: the unit's name, faded, held where the label was under the pointer.
    Item {
        id: proxy
        objectName: "hierarchyDragProxy"

        property string nodeId
        property string tenantId
        property string name

        z: 10
        visible: Drag.active
        Drag.keys: ["orgUnit", "orgUnit:" + tenantId]
        Drag.source: proxy

        // Faded, on a chip of its own so that it reads over the rows it passes.
        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: -6
            anchors.rightMargin: -6
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            radius: 6
            color: MyColors.darkBoxColor
            border.width: 1
            border.color: MyColors.accentColor
            opacity: 0.8
        }
        NodeWidget {
            anchors.fill: parent
            nodeName: proxy.name
            color: MyColors.textTitleColor
            opacity: 0.7
        }
    }
}
