import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The frame of the booking, case and mileage-report dialogs: the title with the delete icon (edit
// mode), the header line, the form (the dialog's children, in a column 380 wide that scrolls when
// the window is low), the hint or failure text, and Cancel and the confirm button — side by side
// when the window leaves more than 483 for the content, else Cancel above.
//
// A change is handed to `cubit` (the planning holder) by the dialog, which gives the request it
// returns to waitFor(): the frame then shows the busy indicator and closes on success, or stays
// with the values and the failure's text. While a change is under way nothing starts another one
// (a second click on Confirm or on the question's Confirm does nothing), and the dialog cannot be
// closed (Cancel disabled, Escape and the barrier ignored): it waits to tell the outcome.
VtlDialogWrapper {
    id: root

    property GanttChartCarCubit cubit: null
    property string title
    property string headerText
    property bool editing: false
    property string confirmCaption
    property bool canConfirm: true
    // False while the record to edit is still loading.
    property bool formEnabled: true
    // Why the dialog cannot confirm yet, or what a check refused; under the form.
    property string hint: ""
    property string errorText: ""
    property string deleteTitle
    property string deleteMessage
    // The change last handed to waitFor(); kept here while it is sent.
    property ChangeRequest request: null
    // A change is under way, or it went through and the dialog is closing.
    readonly property bool busy: (request !== null && request.busy) || _closing
    readonly property real windowWidth: Window.width > 0 ? Window.width : 1000
    readonly property bool buttonsSideBySide: windowWidth - 40 > 483
    default property alias form: formColumn.data
    property bool _closing: false
    // No other dialog (such as the delete question) lies over this one.
    readonly property bool onTop: shownIn(Util.topSurface(root))

    // Whether `surface` shows this dialog (as its content or inside it).
    function shownIn(surface) {
        for (let node = root; surface && node; node = node.parent) {
            if (node === surface.content)
                return true
        }
        return false
    }

    signal confirmRequested()
    // The question was answered with Confirm: the dialog starts its delete.
    signal deleteConfirmed()

    function confirm() {
        if (!busy && canConfirm)
            confirmRequested()
    }

    function waitFor(change) {
        errorText = ""
        request = change
    }

    holdOpen: busy

    function askDelete() {
        if (busy)
            return
        Util.showMyDialog(deleteAlert, root, false, {
            title: deleteTitle, message: deleteMessage,
            confirmAction: () => { if (!root.busy) root.deleteConfirmed() }
        })
    }

    // Checks the form's fields. A refused field takes the focus and is scrolled into view with
    // its reason: the form may have been scrolled to the field last changed, far from it.
    function validateFields() {
        if (Util.validateForm(root))
            return true
        const refused = firstRefused(formColumn)
        if (refused) {
            if (refused.controller)
                refused.controller.forceActiveFocus()
            // Once the reason under the field has been laid out.
            Qt.callLater(() => root.reveal(refused))
        }
        return false
    }

    function firstRefused(node) {
        if (!node)
            return null
        if (node.isFormField === true && node.errorText)
            return node
        const kids = node.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = firstRefused(kids[i])
            if (found)
                return found
        }
        return null
    }

    Component {
        id: deleteAlert
        PlanningDeleteAlert {}
    }

    Connections {
        target: root.request
        function onFinished(ok) {
            if (ok) {
                root._closing = true
                Util.dismissDialog(root)
            }
            else
                root.errorText = root.request.errorText || "The change could not be saved"
        }
    }

    // Whether the form is taller than the room the window leaves it; read from heights alone, so
    // that the scroll bar's width does not feed back into the card's size.
    readonly property real formRoom: Math.max(140, (root.Window.height > 0 ? root.Window.height : 700) - 250)
    readonly property bool formScrolls: formColumn.implicitHeight > formRoom

    implicitWidth: 380 + 32 + (formScrolls ? 14 : 0)
    maxWidth: Math.max(implicitWidth, 0)
    spacing: 14
    onAccepted: confirm()

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            objectName: "planningDialogTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.title
            color: MyColors.textTitleColor
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.Wrap
        }

        ToolButton {
            objectName: "planningDeleteButton"
            visible: root.editing
            enabled: !root.busy
            icon.source: "icons/delete.svg"
            icon.color: MyColors.dangerColor
            // Tab reaches it; a click leaves the keyboard where it was (Space after the question
            // closes must not ask again).
            focusPolicy: Qt.TabFocus
            Accessible.name: "Delete"
            // Not over the delete question or any other dialog above this one.
            ToolTip.visible: (hovered || visualFocus) && root.onTop
            ToolTip.text: "Delete"
            ToolTip.delay: 300
            // A tip still waiting out its delay when the dialog goes away would open with no
            // window to show in.
            Component.onDestruction: if (visualFocus || hovered) ToolTip.hide()
            onClicked: root.askDelete()
            Keys.onReturnPressed: (event) => { event.accepted = true; clicked() }
            Keys.onEnterPressed: (event) => { event.accepted = true; clicked() }
        }
    }

    Text {
        objectName: "planningDialogHeader"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.headerText
        color: MyColors.cardTextColor
        font.pixelSize: 14
        elide: Text.ElideRight
    }

    Flickable {
        id: scroller
        objectName: "planningDialogForm"
        // The scroll bar stands beside the 380 of the form, not over it.
        Layout.preferredWidth: 380 + (root.formScrolls ? 14 : 0)
        Layout.preferredHeight: Math.min(formColumn.implicitHeight, root.formRoom)
        contentHeight: formColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: root.formScrolls
        ScrollBar.vertical: ScrollBar { policy: root.formScrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: formColumn
            enabled: root.formEnabled
            width: 380
            spacing: 12
        }
    }

    Text {
        objectName: "planningDialogError"
        Layout.fillWidth: true
        visible: text !== ""
        textFormat: Text.PlainText
        text: root.errorText !== "" ? root.errorText : root.hint
        color: root.errorText !== "" ? MyColors.dangerColor : MyColors.cardTextColor
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    GridLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        columns: root.buttonsSideBySide ? 2 : 1
        columnSpacing: 10
        rowSpacing: 10

        CancelButton {
            objectName: "planningCancelButton"
            title: "Cancel"
            enabled: !root.busy
            Layout.fillWidth: true
            onTap: Util.dismissDialog(root)
        }
        ConfirmButton {
            objectName: "planningConfirmButton"
            title: root.confirmCaption
            isEnabled: root.canConfirm && !root.busy
            Layout.fillWidth: true
            onTap: root.confirm()
        }
    }

    MySimpleCircularProgressIndicator {
        objectName: "planningDialogBusy"
        visible: root.busy
    }
}
