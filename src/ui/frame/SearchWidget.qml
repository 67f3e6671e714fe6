import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

// The search control of the application bar. Wide: a field whose text goes to the page's search
// holder once it has stood unchanged for 500 ms (the empty text too). Narrow: the search picture,
// which opens the search dialog; its submitted text goes to the holder at once.
Item {
    id: root

    property bool isWide: false
    property GeneralSearchCubit cubit
    readonly property alias field: field
    readonly property alias debounce: debounce
    property var dialog: null

    implicitWidth: isWide ? 361 : 55
    implicitHeight: 45

    function openDialog() {
        if (dialog)
            return
        dialog = dialogComponent.createObject(root)
        dialog.finished.connect((hasResult, text) => {
            // The holder of the page when the dialog closes.
            if (hasResult && root.cubit)
                root.cubit.notifySearch(text)
        })
        dialog.closed.connect(() => {
            const closing = root.dialog
            root.dialog = null
            closing.destroy()
        })
        dialog.open()
    }

    Timer {
        id: debounce
        interval: 500
        repeat: false
        property string text
        onTriggered: if (root.cubit) root.cubit.notifySearch(text)
    }

    TextField {
        id: field
        objectName: "searchField"
        visible: root.isWide
        anchors.fill: parent
        topInset: 0
        bottomInset: 0
        // Centred in the pill (the style's paddings leave room for an underline below).
        topPadding: 0
        bottomPadding: 0
        leftPadding: 20
        rightPadding: 48
        verticalAlignment: TextInput.AlignVCenter
        color: "white"
        font.pixelSize: 14
        placeholderText: root.cubit && root.cubit.status === GeneralSearchCubit.ChangedPlaceholder ? root.cubit.placeholder : ""
        // Drawn below, a little after the cursor, which would cover its first letter.
        placeholderTextColor: "transparent"
        selectByMouse: true
        Material.accent: MyColors.accentColor
        Accessible.name: "Search"
        background: Rectangle {
            radius: height / 2
            color: MyColors.fieldFillColor
            border.width: 1
            border.color: field.activeFocus ? MyColors.fieldFocusBorderColor : MyColors.cardBorderColor
        }
        onTextChanged: {
            debounce.text = text
            debounce.restart()
        }
        Keys.onEscapePressed: (event) => { focus = false; event.accepted = true }

        Text {
            objectName: "searchPlaceholder"
            x: field.leftPadding + 6
            width: field.width - x - field.rightPadding
            height: field.height
            visible: field.length === 0 && !field.preeditText
            textFormat: Text.PlainText
            text: field.placeholderText
            font: field.font
            color: MyColors.cardTextColor
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    AbstractButton {
        id: icon
        objectName: "searchIcon"
        anchors.right: parent.right
        anchors.rightMargin: root.isWide ? 4 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: root.isWide ? 40 : 55
        height: 40
        focusPolicy: root.isWide ? Qt.NoFocus : Qt.StrongFocus
        Accessible.name: "Search"
        contentItem: Image {
            source: "qrc:/assets/images/search_button.svg"
            sourceSize { width: 36; height: 36 }
            fillMode: Image.Pad
        }
        background: Rectangle {
            radius: 20
            color: "transparent"
            border.width: icon.visualFocus ? 1 : 0
            border.color: MyColors.fieldFocusBorderColor
        }
        HoverHandler {
            enabled: !root.isWide
            cursorShape: Qt.PointingHandCursor
        }
        onClicked: if (!root.isWide) root.openDialog()
    }

    Component {
        id: dialogComponent
        SearchDialog {}
    }
}
