import QtQuick
import QtQuick.Layouts
import Vantrel

// The frame of the shared dialogs: at most `maxWidth` wide (half the window by default), 16
// inside, children in a column centred across. Texts inside should fill the width and wrap.
Rectangle {
    id: card

    default property alias children: layout.data
    property alias spacing: layout.spacing
    property real maxWidth: (Window.width > 0 ? Window.width : 1000) / 2

    implicitWidth: Math.min(layout.implicitWidth + 32, maxWidth)
    implicitHeight: layout.implicitHeight + 32
    color: MyColors.backgroundCardColor
    border.width: 1
    border.color: MyColors.cardBorderColor
    radius: 19.0693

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
