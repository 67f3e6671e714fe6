import QtQuick
import QtQuick.Layouts
import Vantrel

// The card frame of a dialog's content. A press anywhere on it takes the keyboard focus away
// from the focused field; Enter emits accepted() for the dialog to confirm (Escape is handled by
// the surface the dialog opened in).
FocusScope {
    id: root

    default property alias children: card.children
    property alias spacing: card.spacing
    property alias maxWidth: card.maxWidth
    // While true the surface showing the dialog stays open: Escape and the barrier do nothing, so
    // a change under way can still tell its outcome. The dialog's own code still closes it.
    property bool holdOpen: false

    signal accepted()

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    // Holds the focus taken from a field, so that keys still reach this dialog.
    Item { id: focusSink; activeFocusOnTab: false }

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => { focusSink.forceActiveFocus(); mouse.accepted = false }
    }

    DialogCard {
        id: card
        anchors.fill: parent
    }

    Keys.onReturnPressed: accepted()
    Keys.onEnterPressed: accepted()
}
