import QtQuick
import QtQuick.Controls
import Vantrel

// The screen of "/": a card that turns over between the sign-in face (front) and the sign-up
// face (back). Both faces stay alive whichever is shown.
Rectangle {
    id: root

    required property MyApp app
    readonly property bool showsSignUp: card.flipped

    function toggleCardFlip() {
        card.flipped = !card.flipped
        if (card.flipped)
            signUp.focusFirstField()
        else
            login.focusFirstField()
    }

    function showSnackBar(message) {
        snackBar.show(message)
    }

    color: MyColors.backgroundColor
    // The card is shown again after a sign-out: it opens on the sign-in face, whichever face
    // signed the user in, with the keyboard in its first field (the page that held it is gone).
    onVisibleChanged: {
        if (!visible)
            card.flipped = false
        else
            login.focusFirstField()
    }

    Flipable {
        id: card
        objectName: "authenticationCard"
        anchors.fill: parent

        property bool flipped: false

        front: LoginScreen {
            id: login
            objectName: "loginScreen"
            anchors.fill: parent
            app: root.app
            enabled: !card.flipped
            // The face turned away is hidden (from screen readers too) once the turn passed it.
            visible: !card.flipped || card.side === Flipable.Front
            onToggleCard: root.toggleCardFlip()
            onFailed: (message) => root.showSnackBar(message)
        }
        back: SignUpScreen {
            id: signUp
            objectName: "signUpScreen"
            anchors.fill: parent
            app: root.app
            enabled: card.flipped
            visible: card.flipped || card.side === Flipable.Back
            onToggleCard: root.toggleCardFlip()
        }

        transform: Rotation {
            origin.x: card.width / 2
            origin.y: card.height / 2
            axis { x: 0; y: 1; z: 0 }
            angle: card.flipped ? 180 : 0
            Behavior on angle { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
        }
    }

    SnackBar {
        id: snackBar
        objectName: "snackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
