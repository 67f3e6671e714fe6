import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The frame of the shared dialogs: at most `maxWidth` wide (half the window by default), 16
// inside, children in a column centred across. Texts inside should fill the width and wrap.
// When the surface holding the card is lower than the column (a small window), the column
// scrolls, and the field the keyboard moves to is scrolled into view (inner scrolling parts of
// the form included).
Rectangle {
    id: card

    default property alias children: layout.data
    property alias spacing: layout.spacing
    property real maxWidth: (Window.width > 0 ? Window.width : 1000) / 2
    readonly property alias scroller: scroller
    readonly property bool scrolls: scroller.contentHeight > scroller.height + 0.5

    // A press on the card outside its controls (for the dialog to take the focus from a field).
    signal backgroundPressed()

    // Scrolls the form so that `item` (inside it) shows whole.
    function reveal(item) { focusScroller.reveal(item) }

    implicitWidth: Math.min(layout.implicitWidth + 32, maxWidth)
    implicitHeight: layout.implicitHeight + 32
    color: MyColors.backgroundCardColor
    border.width: 1
    border.color: MyColors.cardBorderColor
    radius: 19.0693

    FocusScroller {
        id: focusScroller
        form: scroller
    }

    Flickable {
        id: scroller
        objectName: "dialogCardScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: layout.implicitHeight + 32
        interactive: card.scrolls
        clip: card.scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: card.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        // Inside the view, so that a press still reaches it when the view takes presses to scroll.
        MouseArea {
            width: scroller.contentWidth
            height: scroller.contentHeight
            onPressed: (mouse) => { card.backgroundPressed(); mouse.accepted = false }
        }

        ColumnLayout {
            id: layout
            x: 16
            y: 16
            width: card.width - 32
            spacing: 10
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) {
                    if (!children[i].Layout.alignment)
                        children[i].Layout.alignment = Qt.AlignHCenter
                }
            }
        }
    }
}
