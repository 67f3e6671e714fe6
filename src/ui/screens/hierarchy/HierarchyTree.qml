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

    signal createRequested()
    signal moveRequested(string draggedId, string targetId, string tenantId)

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
                isEnabled: part.cubit.hasSelectedTenant || part.cubit.hasSelectedNode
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
                // The widest row built so far: the one column is at least that wide, so long
                // names scroll sideways instead of being cut.
                property real widest: 0

                function noteRowWidth(w) {
                    if (w > widest) {
                        widest = w
                        Qt.callLater(tree.forceLayout)
                    }
                }
                function expandAll() {
                    widest = 0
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
                function activateCurrent() {
                    const node = cubit.treeModel.nodeAt(selectionModel.currentIndex)
                    if (node.kind)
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
                columnWidthProvider: (column) => Math.max(tree.width, tree.widest)
                // The dark theme leaves these light; the rows paint on the card.
                palette.base: MyColors.backgroundCardColor
                palette.alternateBase: MyColors.backgroundCardColor
                palette.highlight: MyColors.darkBoxColor
                // Shown while there is more to scroll to, so a long tree says so.
                ScrollBar.vertical: ScrollBar {
                    policy: tree.contentHeight > tree.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                ScrollBar.horizontal: ScrollBar {}

                delegate: HierarchyRow {}

                Keys.onReturnPressed: activateCurrent()
                Keys.onEnterPressed: activateCurrent()
                Keys.onSpacePressed: activateCurrent()

                Connections {
                    target: part.cubit.treeModel
                    // Every node starts expanded; a new map (a load or a search) has new rows.
                    function onModelReset() { Qt.callLater(tree.expandAll) }
                }
                Component.onCompleted: Qt.callLater(tree.expandAll)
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
