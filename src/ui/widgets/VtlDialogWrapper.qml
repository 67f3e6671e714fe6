import QtQuick
import QtQuick.Layouts
import Vantrel

// The card frame of a dialog's content. A press anywhere on it takes the keyboard focus away
// from the focused field; Enter emits accepted() for the dialog to confirm (Escape is handled by
// the surface the dialog opened in). A form lower than the window scrolls, and keeps the field
// the keyboard moves to in view.
FocusScope {
    id: root

    default property alias children: card.children
    property alias spacing: card.spacing
    property alias maxWidth: card.maxWidth
    // While true the surface showing the dialog stays open: Escape and the barrier do nothing, so
    // a change under way can still tell its outcome. The dialog's own code still closes it.
    property bool holdOpen: false

    signal accepted()

    // Enter on a control that keeps it (a closed dropdown): the dialog's Enter all the same.
    function enterPressed() { accepted() }

    // Scrolls the form (and any scrolling part of it) so that `item` shows whole.
    function reveal(item) { card.reveal(item) }

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    // Holds the focus taken from a field, so that keys still reach this dialog.
    Item { id: focusSink; activeFocusOnTab: false }

    DialogCard {
        id: card
        anchors.fill: parent
        onBackgroundPressed: focusSink.forceActiveFocus()
    }

    Keys.onReturnPressed: accepted()
    Keys.onEnterPressed: accepted()
}
