import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The rounded box with a bold caption that the three dialog buttons share. Keyboard: Tab reaches
// it, Space or Enter presses it; a keyboard focus shows as a light ring. A click leaves the
// keyboard where it was: a button that opened a dialog must not be pressed again by the next
// Space once the dialog has closed.
AbstractButton {
    id: control

    property color boxColor: MyColors.accentColor
    property color captionColor: MyColors.backgroundCardColor
    property string caption

    signal tap()

    implicitWidth: 141
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 10
    focusPolicy: Qt.TabFocus
    hoverEnabled: enabled
    Accessible.name: caption

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.caption
        color: control.captionColor
        font.pixelSize: 16
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 14
        color: control.boxColor
        border.width: control.visualFocus ? 2 : 0
        border.color: MyColors.textTitleColor
        // A light veil while pressed or hovered, so the box answers the pointer.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "white"
            opacity: control.pressed ? 0.18 : control.hovered ? 0.08 : 0
        }
    }

    HoverHandler {
        enabled: control.enabled
        cursorShape: Qt.PointingHandCursor
    }

    Keys.onReturnPressed: (event) => { control.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { control.clicked(); event.accepted = true }
    onClicked: tap()
}
