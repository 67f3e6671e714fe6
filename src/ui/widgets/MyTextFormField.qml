import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// A labelled text field. The caller owns the text (`text`, or `controller` for the inner
// TextField). validate() runs `validator` (a function of the text returning an error text, or
// empty) and shows its answer under the field, and from then on checks the text again at each
// edit; reset() empties the field and forgets the error. Util.validateForm(item) validates every
// field below an item.
FocusScope {
    id: root

    property string label
    property alias text: input.text
    readonly property alias controller: input
    property bool autofocus: false
    property bool isPassword: false
    property int keyboardType: Qt.ImhNone
    property var validator: null
    property bool expand: false
    // Whether a password field hides its text; flipped by the eye.
    property bool obscure: true
    readonly property string errorText: _error
    readonly property bool isFormField: true
    property string _error: ""
    property bool _checking: false

    // Enter in the field.
    signal accepted()

    function validate() {
        const check = validator
        const answer = typeof check === "function" ? check(input.text) : ""
        _error = answer ? String(answer) : ""
        if (_error !== "")
            _checking = true
        return _error === ""
    }

    // Empties the field and forgets its error, as for a new form.
    function reset() {
        _checking = false
        _error = ""
        input.clear()
    }

    implicitWidth: 380
    implicitHeight: column.implicitHeight
    Layout.fillWidth: expand
    activeFocusOnTab: false

    Column {
        id: column
        width: parent.width
        spacing: 0

        Text {
            textFormat: Text.PlainText
            text: root.label
            color: MyColors.cardTextColor
            font.pixelSize: 14
            font.bold: true
            width: parent.width
            elide: Text.ElideRight
        }

        Item { width: 1; height: 16 }

        // The eye lies over the input but is not inside it: a key it does not take never
        // reaches the hidden text.
        Item {
            width: parent.width
            height: input.height

            TextField {
                id: input
                width: parent.width
                focus: true
                activeFocusOnTab: true
                readonly property bool hidden: root.isPassword && root.obscure
                echoMode: hidden ? TextInput.Password : TextInput.Normal
                // Bullets: at the hidden text's large size the platform's discs run together.
                passwordCharacter: "\u2022"
                inputMethodHints: root.keyboardType
                color: "white"
                selectionColor: MyColors.accentColor
                selectedTextColor: MyColors.backgroundCardColor
                font.pixelSize: hidden ? 30 : 14
                font.bold: false
                topInset: 0
                bottomInset: 0
                // The large dots fill the height that the text leaves to its margins.
                topPadding: hidden ? 0 : 10
                bottomPadding: hidden ? 0 : 10
                leftPadding: 10
                // Hidden, the visible part holds whole dots only: a scrolled long password then
                // never shows a dot cut in half at the left edge.
                rightPadding: {
                    const base = root.isPassword ? eye.width + 14 : 10
                    if (!hidden)
                        return base
                    const dot = dotMetrics.advanceWidth(passwordCharacter)
                    const room = width - leftPadding - base
                    return dot > 0 && room > dot ? base + room % dot : base
                }
                verticalAlignment: TextInput.AlignVCenter
                implicitHeight: 40
                Material.accent: MyColors.accentColor
                Accessible.name: root.label
                Accessible.passwordEdit: hidden
                // Qt 6.4 empties the name of a password edit; this gives it back (accessible_labels).
                property string accessibleLabel: root.label
                onAccepted: root.accepted()
                // The eye stays out of the Tab chain; its shortcut works from the field.
                Keys.onPressed: (event) => {
                    if (root.isPassword && event.key === Qt.Key_F8 && (event.modifiers & Qt.AltModifier)) {
                        root.obscure = !root.obscure
                        event.accepted = true
                    } else {
                        event.accepted = false
                    }
                }
                // A field that has shown an error checks the text again as it is edited.
                onTextChanged: if (root._checking) root.validate()

                FontMetrics {
                    id: dotMetrics
                    font: input.font
                }

                background: Rectangle {
                    radius: 14
                    color: MyColors.fieldFillColor
                    border.width: 1
                    border.color: input.activeFocus ? MyColors.fieldFocusBorderColor : MyColors.fieldFillColor
                }
            }

            // A mouse control only: Tab goes from the field straight to the next one.
            AbstractButton {
                id: eye
                visible: root.isPassword
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                focusPolicy: Qt.NoFocus
                activeFocusOnTab: false
                Accessible.name: root.obscure ? "Show password" : "Hide password"
                Accessible.description: "Alt+F8"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Accessible.name + " (Alt+F8)"
                hoverEnabled: true
                onClicked: root.obscure = !root.obscure
                contentItem: Image {
                    source: root.obscure ? "icons/eye.svg" : "icons/eye_off.svg"
                    sourceSize { width: 22; height: 22 }
                    fillMode: Image.Pad
                }
                background: Item {}
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        Text {
            objectName: "fieldError"
            visible: root._error !== ""
            textFormat: Text.PlainText
            text: root._error
            color: MyColors.dangerColor
            font.pixelSize: 12
            topPadding: 6
            leftPadding: 10
            width: parent.width
            wrapMode: Text.Wrap
        }
    }

    Component.onCompleted: if (autofocus) input.forceActiveFocus()
}
