import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The panel of a side sheet: 300 wide, the window's height, children in a column from the top,
// centred across. A column taller than the window scrolls, and the chip or button the keyboard
// moves to is scrolled into view.
FocusScope {
    id: root
    objectName: "rightSideSheet"

    default property alias children: layout.data
    readonly property alias contentLayout: layout
    readonly property bool scrolls: scroller.contentHeight > scroller.height + 0.5

    implicitWidth: 300

    Rectangle {
        anchors.fill: parent
        color: MyColors.backgroundCardColor
    }

    FocusScroller {
        form: scroller
    }

    Flickable {
        id: scroller
        objectName: "sideSheetScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: layout.implicitHeight + 32
        interactive: root.scrolls
        clip: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: root.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: layout
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) {
                    if (!children[i].Layout.alignment)
                        children[i].Layout.alignment = Qt.AlignHCenter | Qt.AlignTop
                }
            }
        }
    }
}
