import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// A card across the top of the window with one search field. Enter closes it with the field's
// text (the empty text too); the back arrow and Escape close it without a result.
Popup {
    id: dialog

    // Sent once as it closes: whether there is a result, and the text.
    signal finished(bool hasResult, string text)
    property bool _done: false

    function finish(hasResult, text) {
        if (_done)
            return
        _done = true
        finished(hasResult, text)
        close()
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    x: 4
    y: 2
    width: parent ? parent.width - 8 : 400
    padding: 4
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: MyColors.alertBarrierColor }
    onClosed: finish(false, "")

    background: Rectangle {
        radius: 8
        color: MyColors.backgroundCardColor
        border.width: 1
        border.color: MyColors.cardBorderColor
    }

    // Made at once (its ids are read from outside), so not a deferred contentItem.
    contentItem: _content
    readonly property Item _content: RowLayout {
        spacing: 4

        ToolButton {
            objectName: "searchDialogBack"
            icon.source: "icons/arrow_back.svg"
            icon.color: "#9E9E9E"
            icon.width: 24
            icon.height: 24
            Accessible.name: "Back"
            onClicked: dialog.finish(false, "")
        }

        TextField {
            id: input
            objectName: "searchDialogField"
            Layout.fillWidth: true
            focus: true
            placeholderText: MyLocalization.searchDialogLabelText
            placeholderTextColor: MyColors.cardTextColor
            color: "white"
            font.pixelSize: 16
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeySearch
            Material.accent: MyColors.accentColor
            background: Item {}
            onAccepted: dialog.finish(true, text)
        }
    }

    onOpened: input.forceActiveFocus()
}
