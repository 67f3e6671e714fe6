import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// The sign-in face. It also listens to the sign-in state holder and moves the router: to "/home"
// once the user is signed in, to "/" on every other state; this page lies beneath every other,
// so a sign-out anywhere brings the user back here.
Item {
    id: root

    required property MyApp app
    readonly property var cubit: app.authenticationCubit
    readonly property int status: cubit ? cubit.status : AuthenticationCubit.Initial
    readonly property bool working: status === AuthenticationCubit.Authenticating
    // Kept only while the face lives.
    property bool rememberLogin: false

    signal toggleCard()
    signal failed(string message)

    function focusFirstField() {
        email.forceActiveFocus()
    }

    function submit() {
        const emailError = MyFieldValidations.validateEmail(email.text)
        Util.validateForm(form)
        // Only the e-mail address stops the sign-in: the service answers for the password.
        if (emailError === "" && root.cubit)
            root.cubit.startLogin(email.text, password.text)
    }

    Connections {
        target: root.cubit
        function onStateChanged() {
            const status = root.cubit.status
            // Signed in or signed out, the password is not left in the card for the next person.
            if (status === AuthenticationCubit.Authenticated || status === AuthenticationCubit.Unauthenticated)
                password.reset()
            root.app.router.navigate(status === AuthenticationCubit.Authenticated ? "/home" : "/")
            if (status === AuthenticationCubit.Failed)
                root.failed(root.cubit.failureMessage)
        }
    }

    // Tab keeps the focused field in view when the form is taller than the window.
    FocusScroller { form: flick }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, cardBox.height + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: cardBox
            objectName: "loginCard"
            width: Math.min(480, flick.width - 32)
            height: (root.working ? progress.implicitHeight + 80 : form.implicitHeight) + 64
            x: (flick.width - width) / 2
            y: Math.max(20, (flick.contentHeight - height) / 2)
            radius: 20
            color: MyColors.backgroundCardColor
            border.width: 1
            border.color: MyColors.cardBorderColor

            MyCircularProgressIndicator {
                id: progress
                objectName: "loginProgress"
                anchors.centerIn: parent
                visible: root.working
            }

            ColumnLayout {
                id: form
                objectName: "loginForm"
                visible: !root.working
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 32
                spacing: 16

                Image {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 220
                    Layout.preferredHeight: 70
                    source: "qrc:/assets/images/vantrel_logo.svg"
                    sourceSize { width: 440; height: 140 }
                    fillMode: Image.PreserveAspectFit
                }

                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    Text {
                        textFormat: Text.PlainText
                        text: MyLocalization.loginWelcomeMessage
                        color: MyColors.textTitleColor
                        font.pixelSize: 28
                        font.bold: true
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: MyLocalization.loginInstructionMessage
                        color: MyColors.cardTextColor
                        font.pixelSize: 15
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                MyTextFormField {
                    id: email
                    objectName: "loginEmailField"
                    Layout.fillWidth: true
                    label: MyLocalization.email
                    keyboardType: Qt.ImhEmailCharactersOnly
                    autofocus: true
                    validator: (text) => MyFieldValidations.validateEmail(text)
                    onAccepted: root.submit()
                    KeyNavigation.tab: password
                }

                MyTextFormField {
                    id: password
                    objectName: "loginPasswordField"
                    Layout.fillWidth: true
                    label: MyLocalization.password
                    isPassword: true
                    validator: (text) => MyFieldValidations.validatePassword(text)
                    onAccepted: root.submit()
                }

                ConfirmButton {
                    objectName: "loginButton"
                    title: MyLocalization.login
                    fullWidth: true
                    Layout.topMargin: 8
                    onTap: root.submit()
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    CheckBox {
                        id: remember
                        objectName: "rememberLoginCheckBox"
                        checked: root.rememberLogin
                        leftPadding: 0
                        Material.accent: MyColors.accentColor
                        onToggled: root.rememberLogin = checked
                        Accessible.name: MyLocalization.rememberLoginText
                    }
                    AbstractButton {
                        id: rememberText
                        objectName: "rememberLoginText"
                        implicitWidth: rememberLabel.implicitWidth + 8
                        implicitHeight: 32
                        focusPolicy: Qt.TabFocus
                        Accessible.name: MyLocalization.rememberLoginText
                        onClicked: root.rememberLogin = !root.rememberLogin
                        contentItem: Item {}
                        background: Item {}
                        Text {
                            id: rememberLabel
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: MyLocalization.rememberLoginText
                            color: MyColors.cardTextColor
                            font.pixelSize: 13
                        }
                        // A Tab stop shows that it has the keyboard.
                        Rectangle {
                            objectName: "rememberLoginFocus"
                            anchors.fill: parent
                            radius: 4
                            color: "transparent"
                            border.width: 1
                            border.color: MyColors.textTitleColor
                            visible: rememberText.visualFocus
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                    Item { Layout.fillWidth: true }
                    AuthLink {
                        objectName: "resetLink"
                        caption: MyLocalization.resetHereText.toUpperCase()
                    }
                }

                CardTurnButton {
                    objectName: "createAccountButton"
                    caption: MyLocalization.createAnAccountText
                    onClicked: root.toggleCard()
                }

                AuthLink {
                    objectName: "azureLoginLink"
                    Layout.alignment: Qt.AlignHCenter
                    caption: "AZURE AD LOGIN"
                }
            }
        }
    }
}
