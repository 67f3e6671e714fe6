import QtQuick
import QtTest
import Vantrel
import VantrelTest

// The sign-in card's faces as a keyboard user meets them: the Tab order, what typing after a Tab
// reaches, errors checked again while a field is edited, and fields emptied at sign-out.
Item {
    id: root
    width: 1000
    height: 900

    Component {
        id: appComponent
        MyApp {}
    }
    Component {
        id: cardComponent
        AuthenticationScreen { anchors.fill: parent }
    }
    Component {
        id: fieldComponent
        MyTextFormField { label: "Field"; width: 380 }
    }

    TestCase {
        name: "AuthCard"
        when: windowShown

        property var app: null

        function initTestCase() {
            verify(FrameTest.ready)
            app = appComponent.createObject(root)
            tryCompare(app, "ready", true)
        }

        function cleanupTestCase() {
            app.destroy()
        }

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function makeCard() {
            const card = createTemporaryObject(cardComponent, root, { app: app })
            verify(card)
            verify(Frames.rendered(card))
            return card
        }

        function test_tabOrder_data() {
            return [
                { tag: "sign-in", face: false,
                  order: ["loginEmailField", "loginPasswordField", "loginButton"] },
                { tag: "sign-up", face: true,
                  order: ["signUpEmailField", "signUpPasswordField", "signUpConfirmField", "signUpNameField",
                          "signUpCompanyField", "signUpAccountField", "signUpButton"] },
            ]
        }

        // The password's eye takes no Tab stop: each Tab lands on the next field, and what is
        // typed there stays there.
        function test_tabOrder(data) {
            const card = makeCard()
            if (data.face) {
                card.toggleCardFlip()
                tryVerify(() => card.showsSignUp)
            }
            const items = data.order.map(name => find(card, name))
            items.forEach((item, i) => verify(item, data.order[i]))
            items[0].controller.forceActiveFocus(Qt.TabFocusReason)
            const typed = []
            for (let i = 0; i < items.length; ++i) {
                const item = items[i]
                const focused = item.controller ? item.controller.activeFocus : item.activeFocus
                verify(focused, "Tab step " + i + " lands on " + data.order[i])
                if (item.controller) {
                    const text = item.isPassword ? "Abc-1234" + i : "x" + i
                    typeText(text)
                    typed.push(text)
                }
                keyClick(Qt.Key_Tab)
            }
            items.filter(item => item.controller).forEach((item, i) => {
                compare(item.text, typed[i], data.order[i] + " holds only what was typed into it")
                if (item.isPassword)
                    verify(item.obscure, "the password is still hidden")
            })
        }

        // Signed in or signed out, the card keeps no password (nor anything of the sign-up face)
        // for the next person; the e-mail address of the sign-in face may stay.
        function test_fieldsClearedWhenSignedInAndOut() {
            const card = makeCard()
            const email = find(card, "loginEmailField")
            const password = find(card, "loginPasswordField")
            const signUpFields = ["signUpEmailField", "signUpPasswordField", "signUpConfirmField", "signUpNameField",
                                  "signUpCompanyField", "signUpAccountField"].map(name => find(card, name))
            const fill = () => {
                email.text = "demo@vantrel.test"
                password.text = "Left-Behind-1"
                signUpFields.forEach(field => field.text = "typed")
                // An error shown before does not greet the next person either.
                signUpFields[2].text = "other"
                verify(!signUpFields[2].validate())
            }
            const checkCleared = (when) => {
                compare(password.text, "", "no password " + when)
                compare(email.text, "demo@vantrel.test", "the e-mail address may stay " + when)
                signUpFields.forEach(field => {
                    compare(field.text, "", field.objectName + " is emptied " + when)
                    compare(field.errorText, "", field.objectName + " shows no error " + when)
                })
            }
            const cubit = app.authenticationCubit
            fill()
            cubit.startLogin("demo@vantrel.test", "Demo-Pass-2026")
            tryCompare(cubit, "stateName", "AuthenticationAuthenticated", 10000)
            checkCleared("once signed in")
            fill()
            cubit.startLogout()
            tryCompare(cubit, "stateName", "AuthenticationUnauthenticated")
            checkCleared("once signed out")
        }

        function test_errorCheckedAgainWhileEditing() {
            const field = createTemporaryObject(fieldComponent, root,
                                                { validator: (text) => MyFieldValidations.validateEmail(text) })
            field.controller.forceActiveFocus()
            typeText("a")
            compare(field.errorText, "", "no error before the first check")
            keyClick(Qt.Key_Backspace)
            verify(!field.validate())
            compare(field.errorText, "E-mail can not be empty")
            typeText("a@b")
            compare(field.errorText, "This is not a valid e-mail")
            typeText(".cd")
            compare(field.errorText, "")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            compare(field.errorText, "E-mail can not be empty")
            field.reset()
            compare(field.errorText, "")
            typeText("b")
            compare(field.errorText, "", "after a reset the field waits for the next check")
        }

        function test_longPasswordShowsWholeDots_data() {
            return [{ tag: "380", width: 380 }, { tag: "301", width: 301 }, { tag: "457", width: 457 }]
        }

        // Scrolled to its end, a long hidden password shows no dot cut at either edge.
        function test_longPasswordShowsWholeDots(data) {
            const field = createTemporaryObject(fieldComponent, root, { isPassword: true, width: data.width })
            const input = field.controller
            input.forceActiveFocus()
            typeText("Abc-12345-a-password-far-longer-than-the-field-is-wide")
            compare(input.cursorPosition, input.length)
            // Positions are given from the start of the visible text, inside the paddings.
            const left = 0
            const right = input.width - input.leftPadding - input.rightPadding
            for (let i = 0; i < input.length; ++i) {
                const start = input.positionToRectangle(i).x
                const end = input.positionToRectangle(i + 1).x
                verify(!(start < left - 0.5 && end > left + 0.5), "dot " + i + " is cut at the left edge")
                verify(!(start < right - 0.5 && end > right + 0.5), "dot " + i + " is cut at the right edge")
            }
            verify(input.positionToRectangle(0).x < left, "the password is scrolled")
            fuzzyCompare(input.positionToRectangle(input.length).x, right, 0.5)
        }

        function test_passwordFieldAsHighAsTheOthers() {
            const plain = createTemporaryObject(fieldComponent, root)
            const password = createTemporaryObject(fieldComponent, root, { isPassword: true, text: "secret" })
            compare(plain.controller.height, 40)
            compare(password.controller.height, plain.controller.height)
            compare(password.height, plain.height)
        }
    }
}
