import QtQuick
import QtQuick.Layouts
import Vantrel

// The panel of a side sheet: 300 wide, the window's height, children in a column from the top,
// centred across.
FocusScope {
    id: root

    default property alias children: layout.data
    readonly property alias contentLayout: layout

    implicitWidth: 300

    Rectangle {
        anchors.fill: parent
        color: MyColors.backgroundCardColor
    }

    ColumnLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 16
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                if (!children[i].Layout.alignment)
                    children[i].Layout.alignment = Qt.AlignHCenter | Qt.AlignTop
            }
        }
    }
}
