import QtQuick
import QtQuick.Layouts
import Vantrel

// The card around a screen's content: 20 outside, 16 inside, children in a column centred across.
// A child that sets Layout.fillHeight (a table) takes the rest of the card's height.
Item {
    id: root

    default property alias children: layout.data
    property alias spacing: layout.spacing

    implicitWidth: layout.implicitWidth + 2 * (20 + 16)
    implicitHeight: layout.implicitHeight + 2 * (20 + 16)

    Rectangle {
        anchors.fill: parent
        anchors.margins: 20
        color: MyColors.backgroundCardColor
        border.width: 1
        border.color: MyColors.cardBorderColor
        radius: 19.0693

        ColumnLayout {
            id: layout
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            // Centred across unless a child asks for another alignment.
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) {
                    if (!children[i].Layout.alignment)
                        children[i].Layout.alignment = Qt.AlignHCenter | Qt.AlignTop
                }
            }
        }
    }
}
