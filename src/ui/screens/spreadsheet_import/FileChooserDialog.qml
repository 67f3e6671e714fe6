import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Vantrel

// The import's own file dialog, to save the template or to pick the filled file. The name field
// is what counts: Enter or the accept button takes the name shown there (a name, or a path
// absolute or relative to the folder shown), never the entry highlighted in the list; clicking a
// file copies its name into the field. Saving over a file that exists asks first ("Replace
// <name>?"). The list shows folders and the files of `extension` in any letter case.
//
// accepted(url) hands over the chosen file; rejected() tells the dialog was cancelled.
Popup {
    id: chooser

    property string title
    property bool saving: false
    // Without the dot, e.g. "xlsx"; a saved name without it gets it.
    property string extension: "xlsx"
    property url currentFolder
    // The file handed over by the last accepted().
    property url selectedFile
    // Resolves names and tells files from folders (BulkImportDialogState).
    property BulkImportDialogState files: null
    // The file waiting for the user's answer to "Replace ...?"; empty when none is asked.
    property url replacing
    readonly property bool asking: String(replacing) !== ""

    signal accepted(url file)
    signal rejected()

    // Opens in `folder` with `name` in the name field.
    function openAt(folder, name) {
        replacing = ""
        currentFolder = folder
        nameField.text = name
        open()
    }

    function finish(file) {
        selectedFile = file
        replacing = ""
        close()
        accepted(file)
    }

    function cancel() {
        if (asking) {
            replacing = ""
            nameField.forceActiveFocus()
            return
        }
        close()
        rejected()
    }

    // The name field's text: enters a folder, or takes the file (asking before a replace).
    function take() {
        if (asking || !files)
            return
        const name = nameField.text.trim()
        if (name === "")
            return
        let target = files.fileInFolder(currentFolder, name)
        if (files.isFolder(target)) {
            currentFolder = target
            nameField.text = ""
            return
        }
        if (saving) {
            if (!name.toLowerCase().endsWith("." + extension))
                target = files.fileInFolder(currentFolder, name + "." + extension)
            if (files.isFile(target)) {
                replacing = target
                replaceButton.forceActiveFocus()
                return
            }
            finish(target)
        } else if (files.isFile(target)) {
            finish(target)
        }
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    x: Math.round((parent ? parent.width - width : 0) / 2)
    y: Math.round((parent ? parent.height - height : 0) / 2)
    width: Math.min(640, (parent ? parent.width : 640) - 48)
    height: Math.min(480, (parent ? parent.height : 480) - 48)
    padding: 16

    background: Rectangle {
        color: MyColors.backgroundCardColor
        border.color: MyColors.cardBorderColor
        radius: 8
    }
    // One dim layer is enough: the import dialog's barrier is under it already.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }

    onOpened: nameField.forceActiveFocus()

    // Made at once (its ids are read from outside), so not a deferred contentItem.
    contentItem: _content
    readonly property Item _content: FocusScope {
        focus: true
        Keys.onEscapePressed: (event) => { event.accepted = true; chooser.cancel() }

        ColumnLayout {
            anchors.fill: parent
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: chooser.title
                textFormat: Text.PlainText
                color: MyColors.textTitleColor
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Button {
                    objectName: "fileChooserUpButton"
                    text: "Up"
                    flat: true
                    focusPolicy: Qt.TabFocus
                    enabled: String(folderModel.parentFolder) !== ""
                    onClicked: chooser.currentFolder = folderModel.parentFolder
                }
                Text {
                    objectName: "fileChooserFolder"
                    Layout.fillWidth: true
                    text: chooser.files ? chooser.files.localPath(chooser.currentFolder) : ""
                    textFormat: Text.PlainText
                    color: MyColors.cardTextColor
                    font.pixelSize: 14
                    elide: Text.ElideMiddle
                }
            }

            ListView {
                id: list
                objectName: "fileChooserList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {}
                model: FolderListModel {
                    id: folderModel
                    folder: chooser.currentFolder
                    nameFilters: ["*." + chooser.extension]
                    caseSensitive: false
                    showDirsFirst: true
                    showDotAndDotDot: false
                    sortCaseSensitive: false
                }
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    objectName: "fileChooserEntry_" + fileName
                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem
                    focusPolicy: Qt.NoFocus
                    contentItem: Text {
                        text: entry.fileIsDir ? entry.fileName + "/" : entry.fileName
                        textFormat: Text.PlainText
                        color: MyColors.cardTextColor
                        font.pixelSize: 14
                        font.bold: entry.fileIsDir
                        elide: Text.ElideMiddle
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        list.currentIndex = index
                        if (!fileIsDir)
                            nameField.text = fileName
                    }
                    onDoubleClicked: {
                        if (fileIsDir) {
                            chooser.currentFolder = fileUrl
                            list.currentIndex = -1
                        } else {
                            nameField.text = fileName
                            chooser.take()
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    text: "File name"
                    color: MyColors.cardTextColor
                    font.pixelSize: 14
                }
                TextField {
                    id: nameField
                    objectName: "fileChooserNameField"
                    Layout.fillWidth: true
                    enabled: !chooser.asking
                    selectByMouse: true
                    onAccepted: chooser.take()
                }
            }

            // The question before a replace, in place of the buttons.
            RowLayout {
                visible: chooser.asking
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "fileChooserReplaceQuestion"
                    Layout.fillWidth: true
                    text: chooser.asking && chooser.files
                          ? "Replace " + chooser.files.fileNameOf(chooser.replacing) + "?" : ""
                    textFormat: Text.PlainText
                    color: MyColors.textTitleColor
                    font.pixelSize: 14
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                CancelButton {
                    objectName: "fileChooserKeepButton"
                    title: "Cancel"
                    onTap: chooser.cancel()
                }
                ConfirmButton {
                    id: replaceButton
                    objectName: "fileChooserReplaceButton"
                    title: "Replace"
                    onTap: chooser.finish(chooser.replacing)
                }
            }

            RowLayout {
                visible: !chooser.asking
                Layout.alignment: Qt.AlignRight
                spacing: 10
                CancelButton {
                    objectName: "fileChooserCancelButton"
                    title: "Cancel"
                    onTap: chooser.cancel()
                }
                ConfirmButton {
                    objectName: "fileChooserAcceptButton"
                    title: chooser.saving ? "Save" : "Open"
                    isEnabled: nameField.text.trim() !== ""
                    onTap: chooser.take()
                }
            }
        }
    }
}
