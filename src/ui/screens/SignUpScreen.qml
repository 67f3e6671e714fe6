import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel

// The sign-up face, behind the sign-in face. It does not move the router: the sign-in face does,
// once the sign-in that follows the registration succeeds.
Item {
    id: root

    required property MyApp app
    readonly property var cubit: app.authenticationCubit
    readonly property int status: cubit ? cubit.status : AuthenticationCubit.Initial
    readonly property bool working: status === AuthenticationCubit.SigningUp

    signal toggleCard()

    function focusFirstField() {
        email.forceActiveFocus()
    }

    function submit() {
        const emailError = MyFieldValidations.validateEmail(email.text)
        Util.validateForm(form)
        // The e-mail address and a confirmed password stop the sign-up: an account is never made
        // with a password the user did not type twice. The other messages are advice.
        if (emailError === "" && confirmation.text === password.text && root.cubit)
            root.cubit.startSignup(account.text, company.text, email.text, fullName.text, password.text)
    }

    // Signed in or signed out, nothing typed here is left for the next person.
    Connections {
        target: root.cubit
        function onStateChanged() {
            const status = root.cubit.status
            if (status !== AuthenticationCubit.Authenticated && status !== AuthenticationCubit.Unauthenticated)
                return
            for (const field of [email, password, confirmation, fullName, company, account])
                field.reset()
        }
    }

    // Tab keeps the focused field in view when the form is taller than the window.
    FocusScroller { form: flick }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.height + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(480, flick.width - 32)
            x: (flick.width - width) / 2
            y: Math.max(20, (flick.contentHeight - height) / 2)
            spacing: 16

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220
                height: 70
                source: "qrc:/assets/images/vantrel_logo.svg"
                sourceSize { width: 440; height: 140 }
                fillMode: Image.PreserveAspectFit
            }

            Rectangle {
                id: cardBox
                objectName: "signUpCard"
                width: parent.width
                height: (root.working ? progress.implicitHeight + 80 : form.implicitHeight) + 64
                radius: 20
                color: MyColors.backgroundCardColor
                border.width: 1
                border.color: MyColors.cardBorderColor

                MyCircularProgressIndicator {
                    id: progress
                    objectName: "signUpProgress"
                    anchors.centerIn: parent
                    visible: root.working
                }

                ColumnLayout {
                    id: form
                    objectName: "signUpForm"
                    visible: !root.working
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 32
                    spacing: 14

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Layout.bottomMargin: 6
                        Text {
                            textFormat: Text.PlainText
                            text: MyLocalization.signup
                            color: MyColors.textTitleColor
                            font.pixelSize: 28
                            font.bold: true
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: MyLocalization.signupInstructionMessage
                            color: MyColors.cardTextColor
                            font.pixelSize: 15
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }

                    MyTextFormField {
                        id: email
                        objectName: "signUpEmailField"
                        Layout.fillWidth: true
                        label: MyLocalization.email
                        keyboardType: Qt.ImhEmailCharactersOnly
                        validator: (text) => MyFieldValidations.validateEmail(text)
                        onAccepted: root.submit()
                    }
                    MyTextFormField {
                        id: password
                        objectName: "signUpPasswordField"
                        Layout.fillWidth: true
                        label: MyLocalization.password
                        isPassword: true
                        validator: (text) => MyFieldValidations.validatePassword(text)
                        onAccepted: root.submit()
                    }
                    MyTextFormField {
                        id: confirmation
                        objectName: "signUpConfirmField"
                        Layout.fillWidth: true
                        label: MyLocalization.confirmPassword
                        isPassword: true
                        validator: (text) => text === password.text ? "" : MyLocalization.passwordConfirmationError
                        onAccepted: root.submit()
                    }
                    MyTextFormField {
                        id: fullName
                        objectName: "signUpNameField"
                        Layout.fillWidth: true
                        label: MyLocalization.name
                        onAccepted: root.submit()
                    }
                    MyTextFormField {
                        id: company
                        objectName: "signUpCompanyField"
                        Layout.fillWidth: true
                        label: MyLocalization.companyName
                        onAccepted: root.submit()
                    }
                    MyTextFormField {
                        id: account
                        objectName: "signUpAccountField"
                        Layout.fillWidth: true
                        label: MyLocalization.accountName
                        onAccepted: root.submit()
                    }

                    ConfirmButton {
                        objectName: "signUpButton"
                        title: MyLocalization.signup
                        fullWidth: true
                        Layout.topMargin: 8
                        onTap: root.submit()
                    }

                    CardTurnButton {
                        objectName: "backToLoginButton"
                        caption: MyLocalization.login
                        onClicked: root.toggleCard()
                    }

                    AuthLink {
                        objectName: "azureRegistrationLink"
                        Layout.alignment: Qt.AlignHCenter
                        caption: "AZURE AD REGISTRATION"
                    }
                }
            }
        }
    }
}
