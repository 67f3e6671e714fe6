import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The frame of the booking, case and mileage-report dialogs: the title with the delete icon (edit
// mode), the header line, the form (the dialog's children, in a column 380 wide that scrolls when
// the window is low), the hint or failure text, and Cancel and the confirm button — side by side
// when the window leaves more than 483 for the content, else Cancel above.
//
// A change is handed to `cubit` (the planning holder) by the dialog, which gives its ticket to
// waitFor(): the frame then shows the busy indicator and closes on success, or stays with the
// values and the failure's text.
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
    readonly property bool busy: _ticket !== -1
    readonly property real windowWidth: Window.width > 0 ? Window.width : 1000
    readonly property bool buttonsSideBySide: windowWidth - 40 > 483
    default property alias form: formColumn.data
    property int _ticket: -1

    signal confirmRequested()
    // The question was answered with Confirm: the dialog starts its delete.
    signal deleteConfirmed()

    function confirm() {
        if (!busy && canConfirm)
            confirmRequested()
    }

    function waitFor(ticket) {
        errorText = ""
        _ticket = ticket
    }

    function askDelete() {
        if (busy)
            return
        Util.showMyDialog(deleteAlert, root, false,
                          { title: deleteTitle, message: deleteMessage, confirmAction: () => root.deleteConfirmed() })
    }

    // Keeps the control that has the keyboard focus in the form's view (Tab through a long form).
    function reveal(item) {
        if (!item || !scroller.interactive)
            return
        let node = item
        while (node && node !== formColumn)
            node = node.parent
        if (!node)
            return
        const top = item.mapToItem(formColumn, 0, 0).y
        const bottom = top + item.height
        if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top - 8)
        else if (bottom > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, bottom - scroller.height + 8)
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.reveal(root.Window.activeFocusItem) }
    }

    Component {
        id: deleteAlert
        PlanningDeleteAlert {}
    }

    Connections {
        target: root.cubit
        function onChangeFinished(ticket, ok, text) {
            if (ticket !== root._ticket)
                return
            root._ticket = -1
            if (ok)
                Util.dismissDialog(root)
            else
                root.errorText = text || "The change could not be saved"
        }
    }

    implicitWidth: 380 + 32 + (scroller.interactive ? 14 : 0)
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
            focusPolicy: Qt.StrongFocus
            Accessible.name: "Delete"
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: "Delete"
            ToolTip.delay: 300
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
        // The scroll bar stands beside the 380 of the form, not over it.
        Layout.preferredWidth: 380 + (interactive ? 14 : 0)
        Layout.preferredHeight: Math.min(formColumn.implicitHeight,
                                         Math.max(140, (root.Window.height > 0 ? root.Window.height : 700) - 250))
        contentHeight: formColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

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
