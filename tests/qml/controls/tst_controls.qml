import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

Item {
    id: root
    width: 900
    height: 700

    Component {
        id: confirmComponent
        ConfirmButton { title: "Go" }
    }
    Component {
        id: fieldComponent
        MyTextFormField { label: "Field" }
    }
    Component {
        id: menuComponent
        DropDownMenu {}
    }
    Component {
        id: formDropdownComponent
        MyDropDownFormField { label: "Unit"; textRole: "name" }
    }
    Component {
        id: indicatorComponent
        MyCircularProgressIndicator {}
    }
    Component {
        id: spinnerComponent
        MySimpleCircularProgressIndicator {}
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function findChildOf(item, test) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (test(child))
                    return child
                const found = findChildOf(child, test)
                if (found)
                    return found
            }
            return null
        }

        function test_confirmButton_enabledAndDisabled() {
            const button = createTemporaryObject(confirmComponent, root)
            let count = 0
            button.tap.connect(() => ++count)
            mouseClick(button)
            compare(count, 1)
            compare(button.width, 141)
            button.isEnabled = false
            mouseClick(button)
            compare(count, 1, "a disabled button ignores taps")
            compare(Qt.colorEqual(button.boxColor, "#8015D7A8"), true)
            button.isEnabled = true
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(count, 3, "Enter and Space press a focused button")
        }

        function test_passwordEye() {
            const field = createTemporaryObject(fieldComponent, root, { isPassword: true, text: "secret" })
            const input = field.controller
            compare(input.echoMode, TextInput.Password)
            compare(input.font.pixelSize, 30)
            const eye = findChildOf(field, c => c.Accessible.name === "Show password")
            verify(eye && eye.visible)
            mouseClick(eye)
            compare(input.echoMode, TextInput.Normal)
            compare(input.font.pixelSize, 14)
            mouseClick(eye)
            compare(input.echoMode, TextInput.Password)

            const plain = createTemporaryObject(fieldComponent, root, { text: "shown" })
            compare(plain.controller.echoMode, TextInput.Normal)
            verify(!findChildOf(plain, c => c.Accessible.name === "Show password" && c.visible))
        }

        function test_fieldValidatorTexts_data() {
            return [
                { tag: "email empty", validator: MyFieldValidations.validateEmail, text: "", error: "E-mail can not be empty" },
                { tag: "email bad", validator: MyFieldValidations.validateEmail, text: "a@b", error: "This is not a valid e-mail" },
                { tag: "email good", validator: MyFieldValidations.validateEmail, text: "a@b.cd", error: "" },
                { tag: "password", validator: MyFieldValidations.validatePassword, text: "", error: "Password can not be empty" },
                { tag: "required", validator: MyFieldValidations.validateRequiredField, text: "", error: "This field can not be empty" },
                { tag: "required blank", validator: MyFieldValidations.validateRequiredField, text: " ", error: "" },
                { tag: "number", validator: MyFieldValidations.validateIsNumber, text: "12a", error: "This value should be a number" },
                { tag: "number good", validator: MyFieldValidations.validateIsNumber, text: "-3.5", error: "" },
                { tag: "no validator", validator: null, text: "", error: "" },
            ]
        }

        function test_fieldValidatorTexts(data) {
            const field = createTemporaryObject(fieldComponent, root, { validator: data.validator, text: data.text })
            compare(field.validate(), data.error === "")
            compare(field.errorText, data.error)
            if (data.error !== "")
                verify(findChildOf(field, c => c.text === data.error && c.visible), "the error is shown")
        }

        function test_validateForm() {
            const form = createTemporaryObject(Qt.createComponent("data/TwoFields.qml"), root)
            verify(form)
            verify(!Util.validateForm(form))
            form.email.text = "x@y.zz"
            form.password.text = "p"
            verify(Util.validateForm(form))
        }

        function test_tabOrderThroughFields() {
            const form = createTemporaryObject(Qt.createComponent("data/TwoFields.qml"), root)
            form.email.controller.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(form.password.controller.activeFocus, "Tab moves to the next field")
        }

        function test_dropDownMenu() {
            const options = [{ label: "One", value: 1 }, { label: "Two", value: 2 }, { label: "Zwei", value: 2 }]
            const first = createTemporaryObject(menuComponent, root, { options: options })
            compare(first.selected, 1)
            compare(first.displayText, "One")
            compare(first.width, 143)
            compare(first.height, 50)

            const given = createTemporaryObject(menuComponent, root, { options: options, value: 2 })
            compare(given.displayText, "Two")
            let chosen = null
            given.changed.connect(o => chosen = o)
            given.popup.open()
            tryCompare(given.popup, "opened", true)
            given.activated(2)
            compare(given.selected, 2)
            compare(chosen.label, "Two", "the first option of the chosen value")

            const empty = createTemporaryObject(menuComponent, root, { options: [] })
            compare(empty.selected, undefined)
            compare(empty.displayText, "")
        }

        function test_dropDownFormField_keepsItsItemsAndLogsFocus() {
            LogProbe.start()
            const items = [{ name: "Berlin" }, { name: "Hamburg" }]
            const field = createTemporaryObject(formDropdownComponent, root, { items: items, value: items[1] })
            compare(field.width, 380)
            compare(field.shownItems.length, 2)
            field.items = [{ name: "Köln" }]
            compare(field.shownItems.length, 2, "later lists are not shown")
            let chosen = null
            field.changed.connect(i => chosen = i)
            const box = findChildOf(field, c => c.hasOwnProperty("highlightedIndex"))
            compare(box.displayText, "Hamburg")
            box.forceActiveFocus()
            verify(field.entityInFocus)
            box.activated(0)
            compare(field.value.name, "Berlin")
            compare(chosen.name, "Berlin")
            root.forceActiveFocus()
            verify(!field.entityInFocus)
            compare(LogProbe.linesContaining("Has focus: "), ["Has focus: true", "Has focus: false"])
        }

        function test_logoPulses() {
            const indicator = createTemporaryObject(indicatorComponent, root)
            verify(indicator.running)
            tryVerify(() => indicator.logoWidth > 240, 3000)
            tryVerify(() => indicator.logoWidth < 210, 3000)
            indicator.visible = false
            verify(!indicator.running)
        }

        // The spinner's ring is drawn in the colour given, at the size given, and turns while shown.
        function test_spinnerTurns() {
            const spinner = createTemporaryObject(spinnerComponent, root, { size: 28, color: "#FF0000" })
            compare(spinner.width, 28)
            verify(spinner.running)
            const arc = findChildOf(spinner, c => c.rotation !== undefined && c.width === 28)
            const before = arc.rotation
            tryVerify(() => arc.rotation !== before, 2000)
            // Three quarters of the ring are painted: most points on its middle line are red.
            tryVerify(() => {
                const image = grabImage(spinner)
                let red = 0
                for (let i = 0; i < 24; ++i) {
                    const a = i * Math.PI / 12
                    const p = image.pixel(Math.round(14 + 11.7 * Math.cos(a)), Math.round(14 + 11.7 * Math.sin(a)))
                    if (p.r > 0.8 && p.g < 0.3 && p.b < 0.3)
                        ++red
                }
                return red >= 14 && red <= 20
            }, 2000)
            spinner.visible = false
            verify(!spinner.running)
        }
    }
}
