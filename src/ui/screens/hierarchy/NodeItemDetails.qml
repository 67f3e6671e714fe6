import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel

// The details of the selected unit, or else of the selected tenant: its kind, its name in a field
// (UPDATE renames it) and its children; DELETE removes a unit without children.
ColumnLayout {
    id: panel

    required property HierarchyCubit cubit
    // A move made with the keyboard, told here as it goes.
    property string moveNote: ""
    // A change of this screen is running: nothing more is asked until it ended.
    property bool changing: false

    // {kind, id, name, tenantId, tenantName, children} of the shown item; {} for none.
    readonly property var nodeItem: cubit.details
    readonly property bool shown: nodeItem.kind !== undefined
    readonly property bool isTenant: nodeItem.kind === "tenant"
    readonly property var childNames: shown ? nodeItem.children : []
    readonly property bool canDelete: shown && !isTenant && childNames.length === 0
    readonly property alias nameField: nameField
    readonly property alias updateButton: updateButton
    readonly property alias deleteButton: deleteButton

    signal updateRequested(string name, string nodeId, string tenantId)
    signal deleteRequested(string nodeId, string tenantId)
    // Another item took the panel's place while the panel held the keyboard: the keys the user
    // goes on typing must not edit it.
    signal focusReleased()

    // The record whose name the user began to edit ({id, tenantId}); null until a key edits the
    // field.
    property var editedRecord: null

    function update() {
        if (!shown || changing)
            return
        const target = editedRecord || { id: nodeItem.id, tenantId: nodeItem.tenantId }
        if (target.id !== nodeItem.id || target.tenantId !== nodeItem.tenantId)
            return
        updateRequested(nameField.text, target.id, target.tenantId)
    }
    function remove() {
        if (canDelete && !changing)
            deleteRequested(nodeItem.id, nodeItem.tenantId)
    }

    // The field keeps what the user typed until another item (or a new name from the service)
    // is shown. Only loaded states count: a selection passes through the loading state, which
    // shows nothing for a moment.
    property string shownKey
    function follow() {
        if (cubit.status !== CubitBase.Loaded)
            return
        const key = shown ? nodeItem.kind + "\n" + nodeItem.id + "\n" + nodeItem.name : ""
        if (key === shownKey)
            return
        const replaced = shownKey !== ""
        shownKey = key
        editedRecord = null
        nameField.text = shown ? nodeItem.name : ""
        if (replaced && panel.activeFocusInside())
            panel.focusReleased()
    }
    function activeFocusInside() {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === panel)
                return true
        }
        return false
    }
    Connections {
        target: panel.cubit
        function onStateChanged() { panel.follow() }
    }
    Component.onCompleted: follow()

    objectName: "nodeItemDetails"
    visible: shown
    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: MyColors.backgroundCardColor
        radius: 12

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            Text {
                objectName: "nodeItemDetailsHeading"
                textFormat: Text.PlainText
                text: panel.isTenant ? "Tenant" : "Organization"
                color: MyColors.textTitleColor
                font.pixelSize: 22
                font.bold: true
            }

            Text {
                objectName: "nodeItemMoveNote"
                Layout.fillWidth: true
                visible: panel.moveNote !== ""
                text: panel.moveNote
                color: MyColors.textTitleColor
                font.pixelSize: 14
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            MyTextFormField {
                id: nameField
                objectName: "nodeItemNameField"
                Layout.fillWidth: true
                label: "Name"
                onAccepted: panel.update()
            }
            Connections {
                target: nameField.controller
                function onTextEdited() {
                    if (!panel.editedRecord && panel.shown)
                        panel.editedRecord = { id: panel.nodeItem.id, tenantId: panel.nodeItem.tenantId }
                }
            }

            Text {
                visible: panel.childNames.length > 0
                text: "Children"
                color: MyColors.cardTextColor
                font.pixelSize: 14
                font.bold: true
                Layout.topMargin: 8
            }

            ListView {
                id: childList
                objectName: "nodeItemChildren"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: panel.childNames.length > 0
                clip: true
                model: panel.childNames
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: Text {
                    required property string modelData
                    width: childList.width
                    height: 28
                    text: modelData
                    color: MyColors.cardTextColor
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                }
            }

            Item {
                Layout.fillHeight: true
                visible: panel.childNames.length === 0
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ConfirmButton {
            id: updateButton
            objectName: "nodeItemUpdateButton"
            Layout.fillWidth: true
            title: "Update".toUpperCase()
            isEnabled: !panel.changing
            onTap: panel.update()
        }

        Item {
            Layout.fillWidth: true
            implicitWidth: deleteButton.implicitWidth
            implicitHeight: deleteButton.implicitHeight

            VtlButtonBase {
                id: deleteButton
                objectName: "nodeItemDeleteButton"
                anchors.fill: parent
                caption: "DELETE"
                boxColor: MyColors.dangerColor
                captionColor: MyColors.backgroundCardColor
                // A unit with children, and a tenant, cannot be deleted here.
                enabled: panel.canDelete && !panel.changing
                onTap: panel.remove()
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "black"
                opacity: 0.45
                visible: !panel.canDelete
            }
            HoverHandler {
                enabled: !panel.canDelete
                cursorShape: Qt.ForbiddenCursor
            }
        }
    }
}
