import QtQuick
import QtQuick.Controls
import Vantrel

// The raised dark button of the date and hour buttons. It opens `picker` (a component whose item
// emits picked(...) and cancelled()) in a popup over the window; a press outside the popup
// cancels it. A picker opened from the keyboard gives the focus back to the button when it closes;
// one opened by a click leaves it where it was before (a click takes no focus), so that the
// next Space does not open the picker again.
VtlButtonBase {
    id: button

    property Component picker: null
    readonly property bool pickerOpen: popup.visible
    readonly property Item pickerItem: popup.contentItem

    // The picker's answer: its picked(...) arguments as a list, or null when it was cancelled.
    signal answered(var values)

    // Opens the picker made with `properties`.
    function openPicker(properties) {
        popup.contentItem = picker.createObject(null, properties)
        popup.contentItem.picked.connect(function() {
            const values = Array.prototype.slice.call(arguments)
            popup.finish(values)
        })
        popup.contentItem.cancelled.connect(() => popup.finish(null))
        popup.answer = null
        popup.backToButton = button.activeFocus
        popup.open()
        popup.contentItem.forceActiveFocus()
    }

    boxColor: "#15151F"
    captionColor: "white"
    implicitHeight: 44

    Popup {
        id: popup
        objectName: "pickerPopup"
        property var answer: null
        property bool answered: false
        property bool backToButton: false

        function finish(values) {
            answer = values
            answered = true
            close()
        }

        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        modal: true
        // The dialog below already dims the window; a second veil would wash it out.
        dim: false
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Item {}
        // Gone at once: a press right after the answer reaches the dialog, not a fading popup.
        exit: null

        onAboutToShow: answered = false
        onClosed: {
            const values = answered ? answer : null
            answered = false
            if (contentItem)
                contentItem.destroy()
            if (backToButton)
                button.forceActiveFocus()
            button.answered(values)
        }
    }
}
