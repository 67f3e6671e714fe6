import QtQuick
import Vantrel

// One row of the hierarchy tree: the expand toggle, the node's label, a tap to select it, a long
// press (500 ms) to drag a unit, and the drop area that takes a dragged unit of the same tenant.
// `treeView` is the HierarchyTree's view, which carries the holder, the drag proxy and the
// handlers of taps and drops.
Item {
    id: row

    required property TreeView treeView
    required property bool isTreeNode
    required property bool expanded
    required property bool hasChildren
    required property int depth
    required property int row
    required property bool current
    required property string name
    required property string nodeId
    required property string kind
    required property string tenantId

    readonly property var view: treeView
    readonly property HierarchyCubit cubit: view.cubit
    readonly property bool highlighted: {
        if (!cubit)
            return false
        if (kind === "unit")
            return cubit.selectedNodeId === nodeId
        if (kind === "tenant")
            return !cubit.hasSelectedNode && cubit.selectedTenantId === nodeId
        return !cubit.hasSelectedNode
    }
    readonly property real indent: 16
    readonly property bool dropTarget: drop.containsDrag && kind === "unit"

    objectName: "hierarchyRow:" + (kind === "root" ? "root" : name)
    implicitWidth: label.x + label.implicitWidth + 12
    implicitHeight: 34
    Accessible.role: Accessible.TreeItem
    Accessible.name: name

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 6
        color: row.dropTarget ? Qt.rgba(MyColors.accentColor.r, MyColors.accentColor.g, MyColors.accentColor.b, 0.25)
                              : "transparent"
        border.width: row.current && row.view.activeFocus ? 1 : 0
        border.color: MyColors.fieldFocusBorderColor
    }

    // The expand and collapse toggle of a node with children.
    Text {
        id: toggle
        objectName: "hierarchyToggle"
        x: row.depth * row.indent + 4
        width: 16
        anchors.verticalCenter: parent.verticalCenter
        visible: row.hasChildren
        textFormat: Text.PlainText
        text: row.expanded ? "\u25BE" : "\u25B8"
        color: MyColors.textTitleColor
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
    }

    NodeWidget {
        id: label
        objectName: "hierarchyLabel"
        x: toggle.x + toggle.width + 4
        width: Math.max(0, row.width - x - 12)
        height: parent.height
        elide: Text.ElideRight
        nodeName: row.name
        color: row.highlighted ? MyColors.textTitleColor : MyColors.cardTextColor
        font.bold: row.highlighted
    }

    MouseArea {
        id: toggleArea
        x: toggle.x - 4
        width: toggle.width + 8
        height: parent.height
        enabled: row.hasChildren
        cursorShape: Qt.PointingHandCursor
        onClicked: row.view.toggleExpanded(row.row)
    }

    MouseArea {
        id: press
        objectName: "hierarchyPress"
        anchors.left: label.left
        anchors.right: parent.right
        height: parent.height
        cursorShape: Qt.PointingHandCursor
        pressAndHoldInterval: 500
        // The view must not take over a press that may become a drag.
        preventStealing: true
        // The dragged label stays where it was under the pointer, from the first move on: the
        // drop lands on the row under the pointer.
        drag.smoothed: false
        drag.threshold: 0
        onClicked: row.view.nodeTapped(row.kind, row.nodeId)
        onPressAndHold: (mouse) => {
            // A tenant carries nothing.
            if (row.kind === "unit")
                row.view.beginDrag(row, label, press, mouse.x - (label.x - press.x), mouse.y)
        }
        onReleased: row.view.endDrag(press)
        onCanceled: row.view.cancelDrag(press)
    }

    // A unit takes units of its own tenant, but not itself; a tenant takes any unit and only
    // notes it (and does not light up: nothing moves).
    DropArea {
        id: drop
        anchors.fill: parent
        enabled: row.kind !== "root"
        keys: row.kind === "unit" ? ["orgUnit:" + row.tenantId] : ["orgUnit"]
        onEntered: (drag) => {
            if (row.kind === "unit" && drag.source.nodeId === row.nodeId)
                drag.accepted = false
        }
        onDropped: (event) => {
            if (row.kind === "unit")
                row.view.dropped(event.source.nodeId, row.nodeId, row.tenantId)
            else
                row.view.droppedOnTenant()
        }
    }
}
