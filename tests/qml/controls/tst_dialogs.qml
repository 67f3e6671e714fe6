import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

Item {
    id: root
    width: 1000
    height: 700

    property var lastResult: "unset"
    property int confirmCalls: 0

    Component {
        id: simpleDialog
        VtlDialogWrapper {
            property alias field: field
            Text { text: "Dialog"; color: "white" }
            MyTextFormField { id: field; label: "Name" }
        }
    }
    Component {
        id: sheetChild
        Text { text: "Sheet child"; color: "white" }
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function cleanup() {
            while (Util.openCount > 0)
                Util.pop(root)
            tryCompare(Util, "openCount", 0)
            root.lastResult = "unset"
            root.confirmCalls = 0
            // A closing surface's barrier takes every click until it is gone.
            tryCompare(Util, "onScreenCount", 0, 15000)
        }

        function topContent() {
            const top = Util.topSurface(root)
            return top ? top.content : null
        }

        function test_stackedDialogsCloseTogether() {
            Util.showMyDialog(simpleDialog, root).then(r => root.lastResult = r)
            const first = Util.topSurface(root)
            Util.showMyDialog(simpleDialog, root, false)
            compare(Util.openCount, 2)
            Util.dismissDialog(root)
            compare(Util.openCount, 0, "one dismissDialog closes both")
            tryCompare(root, "lastResult", undefined)
            tryVerify(() => !first.visible)
        }

        function test_dismissStopsAtAlertAndSheet() {
            Util.showMyDialog(simpleDialog, root)
            Util.showConfirmDialog2(root, "Sure?", () => {})
            Util.dismissDialog(root)
            compare(Util.openCount, 2, "the alert on top closes nothing")
            Util.pop(root)
            compare(Util.openCount, 1)
            Util.rightSideBarDialog(root, sheetChild)
            Util.dismissDialog(root)
            compare(Util.openCount, 2, "the side sheet on top closes nothing")
            Util.pop(root)
            Util.dismissDialog(root)
            compare(Util.openCount, 0)
        }

        function test_barrier() {
            Util.showMyDialog(simpleDialog, root, false)
            const fixed = Util.topSurface(root)
            tryCompare(fixed, "opened", true)
            mouseClick(root, 10, 10)
            compare(Util.openCount, 1, "not dismissible: the barrier ignores taps")
            Util.pop(root)

            Util.showMyDialog(simpleDialog, root).then(r => root.lastResult = r)
            tryCompare(Util.topSurface(root), "opened", true)
            mouseClick(root, 10, 10)
            compare(Util.openCount, 0)
            tryCompare(root, "lastResult", undefined)
        }

        function test_popWithValueAndEscape() {
            Util.showMyDialog(simpleDialog, root).then(r => root.lastResult = r)
            Util.pop(root, 42)
            tryCompare(root, "lastResult", 42)

            root.lastResult = "unset"
            Util.showMyDialog(simpleDialog, root, false).then(r => root.lastResult = r)
            const surface = Util.topSurface(root)
            tryCompare(surface, "opened", true)
            surface.content.field.controller.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(Util.openCount, 0, "Escape cancels a dialog")
            tryCompare(root, "lastResult", undefined)
        }

        function test_confirmAlert_data() {
            return [
                { tag: "cancel button", action: "cancel", calls: 0 },
                { tag: "confirm button", action: "confirm", calls: 1 },
                // The second click lands on the alert as it fades out: it asks nothing more.
                { tag: "confirm button clicked twice", action: "double", calls: 1 },
                { tag: "enter", action: "enter", calls: 1 },
                { tag: "escape", action: "escape", calls: 0 },
            ]
        }

        function test_confirmAlert(data) {
            let closed = false
            Util.showConfirmDialog2(root, 42, () => ++root.confirmCalls).then(() => closed = true)
            const surface = Util.topSurface(root)
            const alert = surface.content
            compare(alert.message, "42", "a non-text message shows its text form")
            compare(surface.barrierDismissible, false)
            verify(Qt.colorEqual(surface.barrierColor, "#80000000"))
            tryCompare(surface, "opened", true)
            mouseClick(root, 5, 5)
            compare(Util.openCount, 1, "the barrier does not close the alert")
            if (data.action === "cancel" || data.action === "confirm") {
                const button = findButton(alert, data.action === "cancel" ? "Cancel" : "Confirm")
                mouseClick(button)
            } else if (data.action === "double") {
                mouseDoubleClickSequence(findButton(alert, "Confirm"))
            } else {
                keyClick(data.action === "enter" ? Qt.Key_Return : Qt.Key_Escape)
            }
            compare(Util.openCount, 0)
            compare(root.confirmCalls, data.calls)
            tryVerify(() => closed)
        }

        function findButton(item, caption) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.caption === caption)
                    return child
                const found = findButton(child, caption)
                if (found)
                    return found
            }
            return null
        }

        function test_errorDialog() {
            LogProbe.start()
            Util.showErrorDialog(root, "Provide a name", "Organization name can not be empty")
            compare(LogProbe.linesContaining("Showing error: "),
                    ["Showing error: Organization name can not be empty - Provide a name"])
            const surface = Util.topSurface(root)
            compare(surface.kind, "dialogRoute")
            compare(surface.barrierDismissible, true)
            compare(surface.content.title, "Organization name can not be empty")
            verify(surface.content.height <= 285)
            Util.dismissDialog(root)
            compare(Util.openCount, 0)
        }

        function test_errorDialogScrollsLongMessage() {
            Util.showErrorDialog(root, "word ".repeat(600), "Long")
            const surface = Util.topSurface(root)
            tryCompare(surface, "opened", true)
            compare(surface.height, 285)
        }

        function test_sideSheetSlidesInFromTheRight() {
            let closed = false
            Util.rightSideBarDialog(root, [sheetChild, sheetChild]).then(() => closed = true)
            const surface = Util.topSurface(root)
            compare(surface.kind, "sideSheet")
            compare(surface.width, 300)
            compare(surface.height, root.height)
            verify(Qt.colorEqual(surface.barrierColor, "#80000000"))
            // It starts one page width to the right of its place and comes to the right edge.
            tryVerify(() => surface.x > root.width - 300)
            tryCompare(surface, "opened", true)
            compare(surface.x, root.width - 300)
            compare(surface.content.contentLayout.children.length, 2)
            mouseClick(root, 10, 10)
            compare(Util.openCount, 1, "the barrier does not close the sheet")
            Util.pop(root)
            tryVerify(() => surface.x > root.width - 300 + 10, 1000)
            tryVerify(() => closed)
        }

        function test_sideSheetWidthIgnoresWindowWidth() {
            const window = root.Window.window
            const host = Util.hostOf(root)
            window.width = 500
            tryCompare(host, "width", 500)
            Util.rightSideBarDialog(root, sheetChild)
            const surface = Util.topSurface(root)
            tryCompare(surface, "opened", true)
            compare(surface.width, 300)
            compare(surface.x, 200)
            compare(surface.height, host.height)
            window.width = 1000
        }

        function test_cardStaysAtHalfTheWindow() {
            Util.showConfirmDialog2(root, "long ".repeat(200), () => {})
            const surface = Util.topSurface(root)
            tryCompare(surface, "opened", true)
            compare(surface.width, root.width / 2)
        }
    }
}
