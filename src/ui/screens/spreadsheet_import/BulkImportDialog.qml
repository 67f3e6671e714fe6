import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The two steps of a spreadsheet import: save the template, upload the filled file. Confirm hands
// the records read to `importer`, the screen's state holder, through its `importOperation`, which
// returns the import's request; when that answers, the dialog shows how many records were created
// and which rows were left out, and why.
//
// Opened with Util.showMyDialog and the properties title, importScreen, importer; `isLoading`
// follows the importer's state while the dialog is open.
VtlDialogWrapper {
    id: dialog
    objectName: "bulkImportDialog"

    property string title
    property int importScreen: BulkImportDialogState.Persons
    property QtObject importer: null
    // The importer's own operation: "startImport" (persons) or "startImportVehicle" (vehicles).
    property string importOperation: "startImport"
    // (Either holder that imports; `status` is declared by each holder, not by their base.)
    property bool isLoading: importer ? importer.status !== CubitBase.Loaded : true // qmllint disable type

    // The import under way; kept here, so that it lives until its answer.
    property ChangeRequest pendingImport: null
    // Set when the import has answered: its lines for the user.
    property var summary: []
    readonly property bool finished: summary.length > 0
    // The uploaded file is read off the window's thread; closing the dialog meanwhile stops it.
    readonly property bool showsLoading: (isLoading || pendingImport !== null || importState.reading) && !finished
    // Where the upload dialog opens: the folder the template went to, else the template's default.
    property url uploadFolder: importState.templateFolder

    function downloadTemplate() {
        saveDialog.openAt(importState.templateFolder, importState.templateFileName)
    }

    function uploadFile() {
        if (importState.templateDownloaded)
            openDialog.openAt(uploadFolder, "")
    }

    function confirm() {
        if (finished) {
            Util.dismissDialog(dialog)
            return
        }
        if (!importState.canConfirm || pendingImport !== null || isLoading || !importer)
            return
        pendingImport = importer[importOperation](importState.records)
    }

    implicitWidth: Math.min(560, (Window.width > 0 ? Window.width : 900) - 32)
    maxWidth: implicitWidth
    spacing: 12

    onAccepted: confirm()
    Component.onCompleted: downloadButton.forceActiveFocus()

    BulkImportDialogState {
        id: importState
        objectName: "bulkImportState"
        importScreen: dialog.importScreen
    }

    Connections {
        target: dialog.pendingImport
        function onFinished() {
            const answer = dialog.pendingImport
            dialog.pendingImport = null
            dialog.summary = importState.importSummary(answer.created, answer.skipped)
            closeButton.forceActiveFocus()
        }
    }

    FileChooserDialog {
        id: saveDialog
        objectName: "templateSaveDialog"
        title: "Save the template"
        saving: true
        files: importState
        onAccepted: (file) => {
            if (importState.downloadTemplate(file))
                dialog.uploadFolder = importState.fileInFolder(file, "..")
        }
        // Cancelling the save still opens the upload step: the user may hold a filled file already.
        onRejected: importState.downloadTemplate("")
    }

    FileChooserDialog {
        id: openDialog
        objectName: "uploadOpenDialog"
        title: "Upload the filled template"
        files: importState
        onAccepted: (file) => importState.upload(file)
    }

    // While the state holder works: only the indicator.
    Item {
        visible: dialog.showsLoading
        Layout.fillWidth: true
        Layout.preferredHeight: 300
        MyCircularProgressIndicator {
            objectName: "bulkImportLoading"
            anchors.centerIn: parent
        }
    }

    Text {
        objectName: "bulkImportTitle"
        visible: !dialog.showsLoading
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialog.title
        color: MyColors.textTitleColor
        font.pixelSize: 18
        font.bold: true
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        visible: !dialog.showsLoading && !dialog.finished
        Layout.fillWidth: true
        spacing: 12

        Text {
            text: "Steps"
            color: MyColors.cardTextColor
            font.pixelSize: 15
            font.bold: true
        }
        Text {
            Layout.fillWidth: true
            text: "1) Download the template below."
            color: MyColors.cardTextColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        ConfirmButton {
            id: downloadButton
            objectName: "downloadTemplateButton"
            Layout.preferredWidth: 200
            title: "Download template"
            onTap: dialog.downloadTemplate()
        }
        Text {
            objectName: "templateErrorLine"
            visible: importState.templateError !== ""
            Layout.fillWidth: true
            text: importState.templateError
            textFormat: Text.PlainText
            color: MyColors.dangerColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "2) Upload the updated excel file."
            color: MyColors.cardTextColor
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        ConfirmButton {
            id: uploadButton
            objectName: "uploadFileButton"
            Layout.preferredWidth: 200
            title: "Upload file"
            isEnabled: importState.templateDownloaded
            onTap: dialog.uploadFile()
        }
        Text {
            objectName: "uploadedFileLine"
            visible: importState.hasResponse
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: importState.fileName + ": " + (importState.recordCount === 1 ? "1 record" : importState.recordCount + " records")
                  + " to import"
            color: MyColors.cardTextColor
            font.pixelSize: 14
            opacity: 0.8
            elide: Text.ElideMiddle
        }

        ColumnLayout {
            objectName: "bulkImportErrors"
            visible: importState.hasResponse && importState.errors.length > 0
            Layout.fillWidth: true
            spacing: 6
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: MyColors.cardBorderColor }
            Repeater {
                model: importState.errors
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: errorLine.implicitHeight + 12
                    color: Qt.rgba(1, 0, 0, 0.1)
                    radius: 4
                    Text {
                        id: errorLine
                        objectName: "bulkImportErrorLine"
                        x: 8
                        width: parent.width - 16
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: modelData
                        font.pixelSize: 14
                        color: Qt.rgba(1, 1, 1, 0.6)
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: MyColors.cardBorderColor }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            CancelButton {
                objectName: "bulkImportCancelButton"
                title: "Cancel"
                onTap: Util.dismissDialog(dialog)
            }
            ConfirmButton {
                objectName: "bulkImportConfirmButton"
                title: "Confirm"
                isEnabled: importState.canConfirm
                onTap: dialog.confirm()
            }
        }
    }

    // After the import: what was created and what was left out.
    ColumnLayout {
        visible: dialog.finished && !dialog.showsLoading
        Layout.fillWidth: true
        spacing: 10

        // The lines scroll once they pass 280 (many rows left out).
        Flickable {
            id: summaryList
            objectName: "bulkImportSummary"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(summaryColumn.implicitHeight, 280)
            contentHeight: summaryColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar { visible: summaryList.interactive; policy: ScrollBar.AlwaysOn }
            Column {
                id: summaryColumn
                width: summaryList.width - (summaryList.interactive ? 14 : 0)
                spacing: 4
                Repeater {
                    model: dialog.summary
                    Text {
                        width: summaryColumn.width
                        textFormat: Text.PlainText
                        text: modelData
                        color: index === 0 ? MyColors.textTitleColor : MyColors.cardTextColor
                        font.bold: index === 0
                        font.pixelSize: index === 0 ? 16 : 14
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        ConfirmButton {
            id: closeButton
            objectName: "bulkImportCloseButton"
            Layout.alignment: Qt.AlignHCenter
            title: "Close"
            onTap: Util.dismissDialog(dialog)
        }
    }
}
