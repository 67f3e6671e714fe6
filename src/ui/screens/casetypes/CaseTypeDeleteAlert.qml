import QtQuick
import QtQuick.Layouts
import Vantrel

// The confirmation before a case type is deleted. "Confirm" deletes it, waits until the delete has
// completed, then closes the alert and the case-type dialog beneath it (a failed delete is told in
// an alert over the table); "Cancel" or Escape closes the alert alone, but not while the delete
// runs: the alert waits to tell its outcome. Enter confirms.
VtlDialogWrapper {
    id: alert
    objectName: "caseTypeDeleteAlert"

    property CasesTypeCubit cubit: null
    property var caseTypeId: 0
    property bool busy: false
    // The delete waited for; kept here, so that it lives until its answer.
    property ChangeRequest _request: null

    function confirm() {
        if (busy)
            return
        busy = true
        _request = cubit.startDeleteCaseType(caseTypeId)
    }

    holdOpen: busy
    maxWidth: Math.min(560, (Window.width > 0 ? Window.width : 1000) - 32)
    spacing: 16
    onAccepted: confirm()

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: MyLocalization.deleteCaseType
        color: MyColors.textTitleColor
        font.pixelSize: 20
        font.bold: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: MyLocalization.deleteCaseTypeConfirmation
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
            isEnabled: !alert.busy
            focus: true
            onTap: alert.confirm()
        }
        CancelButton {
            objectName: "alertCancelButton"
            title: "Cancel"
            enabled: !alert.busy
            onTap: Util.pop(alert)
        }
    }

    MySimpleCircularProgressIndicator {
        visible: alert.busy
    }

    Connections {
        target: alert._request
        function onFinished(ok) {
            const text = alert._request.errorText
            alert._request = null
            const host = Util.hostOf(alert)
            Util.dismissDialog(alert)
            // A refused delete leaves the table as it was and tells why.
            if (!ok)
                Util.showErrorDialog(host, text, MyLocalization.genericErrorMessage)
        }
    }
}
