import QtQuick
import QtQuick.Layouts
import Vantrel

// The question before a planning record is deleted: its title and text, then Confirm and Cancel.
// Confirm hands over to `confirmAction` and closes the question; Cancel or Escape closes it alone.
// Enter confirms.
VtlDialogWrapper {
    id: alert
    objectName: "planningDeleteAlert"

    property string title
    property string message
    property var confirmAction: null

    // Answered once: a second click while the question closes must not close the dialog below.
    property bool answered: false

    function confirm() {
        if (answered)
            return
        answered = true
        const handOver = confirmAction
        Util.pop(alert)
        if (typeof handOver === "function")
            handOver()
    }

    maxWidth: Math.min(480, (Window.width > 0 ? Window.width : 1000) - 32)
    spacing: 16
    onAccepted: confirm()

    Text {
        objectName: "planningDeleteTitle"
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: alert.title
        color: MyColors.textTitleColor
        font.pixelSize: 20
        font.bold: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: alert.message
        color: MyColors.cardTextColor
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    RowLayout {
        spacing: 10
        ConfirmButton {
            objectName: "alertConfirmButton"
            title: "Confirm"
            focus: true
            onTap: alert.confirm()
        }
        CancelButton {
            objectName: "alertCancelButton"
            title: "Cancel"
            onTap: {
                if (!alert.answered) {
                    alert.answered = true
                    Util.pop(alert)
                }
            }
        }
    }
}
