import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

// The page frame's width rules (search control, pictures, greeting, drawer width, pinning) and
// the narrow form's search dialog, in a real window.
Item {
    id: root
    width: 1400
    height: 900

    Component {
        id: appComponent
        MyApp {}
    }
    Component {
        id: holderComponent
        ScreenHolder {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            path: "/vehicles"
            screen: Component { Item {} }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "FrameWidths"
        when: windowShown

        property var apps: []
        function cleanupTestCase() {
            apps.forEach(app => app.destroy())
        }

        function find(item, test) {
            if (!item)
                return null
            if (test(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], test)
                if (found)
                    return found
            }
            return null
        }
        function named(item, name) { return find(item, c => c.objectName === name) }
        function showing(item) {
            for (let node = item; node; node = node.parent)
                if (!node.visible)
                    return false
            return !!item
        }

        function makeHolder(width) {
            verify(FrameTest.ready)
            FrameTest.setAvatarUrl("")
            // Outlives the views made from it, which read it until they go.
            const app = appComponent.createObject(root)
            apps.push(app)
            tryCompare(app, "ready", true)
            const holder = createTemporaryObject(holderComponent, root, { app: app, width: width })
            verify(holder)
            waitForRendering(holder)
            return holder
        }

        // Closed means hidden, not only slid out: until its closing transition ends, the drawer's
        // clear dimmer still covers the window and takes the next click.
        function waitClosed(drawer) {
            tryCompare(drawer, "visible", false, 15000)
        }

        function openDrawer(holder) {
            mouseClick(named(holder, "appBarMenuButton"))
            tryCompare(holder.drawer, "position", 1.0, 15000)
        }

        function test_widthRules_data() {
            return [
                { tag: "1400", width: 1400, field: true, settings: true, greeting: true, drawer: 196, pin: true },
                { tag: "1200", width: 1200, field: true, settings: true, greeting: true, drawer: 168, pin: true },
                { tag: "1199", width: 1199, field: false, settings: true, greeting: true, drawer: 1199 * 0.14, pin: true },
                { tag: "801", width: 801, field: false, settings: true, greeting: true, drawer: 801 * 0.14, pin: true },
                { tag: "800", width: 800, field: false, settings: true, greeting: true, drawer: 400, pin: false },
                { tag: "799", width: 799, field: false, settings: false, greeting: true, drawer: 399.5, pin: false },
                { tag: "750", width: 750, field: false, settings: false, greeting: true, drawer: 375, pin: false },
                { tag: "700", width: 700, field: false, settings: false, greeting: true, drawer: 350, pin: false },
                { tag: "699", width: 699, field: false, settings: false, greeting: false, drawer: 349.5, pin: false },
            ]
        }

        function test_widthRules(data) {
            const holder = makeHolder(data.width)
            compare(showing(named(holder, "searchField")), data.field, "the search field")
            compare(named(holder, "searchWidget").width, data.field ? 361 : 55)
            compare(showing(named(holder, "settingsPicture")), data.settings, "the settings picture")
            compare(showing(named(holder, "appBarGreeting")), data.greeting, "the greeting")
            openDrawer(holder)
            fuzzyCompare(holder.drawer.width, data.drawer, 0.01)
            const pin = named(holder.drawer.contentItem, "drawerPinButton")
            compare(showing(pin), data.pin, "the pin")
            holder.drawer.close()
            waitClosed(holder.drawer)
        }

        // A swipe from the left edge opens the drawer with its entries, the first one taking the
        // keyboard, as the menu button does (the entries are made as the drawer starts to open).
        function test_drawerOpensBySwipe() {
            const holder = makeHolder(1000)
            verify(!named(holder.drawer.contentItem, "drawerEntry:/home"), "no entries before the drawer opens")
            mousePress(holder, 2, 450)
            for (let x = 20; x <= 260; x += 40)
                mouseMove(holder, x, 450)
            mouseRelease(holder, 260, 450)
            tryCompare(holder.drawer, "position", 1.0, 15000)
            const entry = named(holder.drawer.contentItem, "drawerEntry:/home")
            verify(showing(entry))
            verify(entry.activeFocus)
            holder.drawer.close()
            waitClosed(holder.drawer)
        }

        // Pinned at 1000, the drawer lies in the page at 140; narrowed to 600 it stays pinned at
        // 84 with its close cross; the cross unpins it.
        function test_pinAndNarrow() {
            const holder = makeHolder(1000)
            openDrawer(holder)
            mouseClick(named(holder.drawer.contentItem, "drawerPinButton"))
            // Generous bounds: under a parallel test run the drawer's closing transition is slow.
            waitClosed(holder.drawer)
            tryVerify(() => holder.app.drawerCubit.isPinned)
            const pinned = named(holder, "pinnedDrawer")
            tryCompare(pinned, "width", 140)
            verify(!showing(named(holder, "appBarMenuButton")), "no menu button while pinned")
            tryCompare(named(holder, "screenLoader"), "x", 140)
            holder.width = 600
            tryCompare(pinned, "width", 84)
            const close = named(pinned, "drawerPinButton")
            tryVerify(() => showing(close))
            verify(String(close.icon.source).endsWith("close.svg"))
            // The drawer's column lays the cross out again only at its next polish; a click
            // aimed before that goes to where the cross stood in the 140 px drawer, past its edge.
            tryVerify(() => {
                const centre = close.mapToItem(pinned, close.width / 2, close.height / 2)
                return close.width > 0 && centre.x > 0 && centre.x < pinned.width
            }, 15000, "the cross laid out inside the narrowed drawer")
            waitForRendering(holder)
            mouseClick(close)
            tryVerify(() => !holder.app.drawerCubit.isPinned)
            tryVerify(() => !pinned.visible)
            tryVerify(() => showing(named(holder, "appBarMenuButton")))
        }

        // The wide search field: text and placeholder centred in the pill, the focused cursor
        // before the placeholder's first letter, not on it.
        function test_searchFieldLook() {
            const holder = makeHolder(1400)
            const field = named(holder, "searchField")
            mouseClick(field)
            verify(field.activeFocus)
            const cursor = field.cursorRectangle
            fuzzyCompare(cursor.y + cursor.height / 2, field.height / 2, 1)
            const placeholder = find(field, c => c.visible && c.text === "person, vehicle, organization..."
                                                 && c.color !== undefined && c.color.a > 0)
            verify(placeholder, "the placeholder shows while the field is empty")
            verify(placeholder.x >= cursor.x + 2 + 2, "the cursor stands before the placeholder")
            fuzzyCompare(placeholder.y + placeholder.height / 2, field.height / 2, 1)
            keyClick(Qt.Key_V)
            verify(!placeholder.visible, "typed text replaces the placeholder")
        }

        function test_drawerEntriesNotCut_data() {
            return [
                { tag: "1400 wide", width: 1400, drawer: 196 },
                { tag: "900 wide", width: 900, drawer: 126 },
                { tag: "750 wide", width: 750, drawer: 105 },
            ]
        }

        // Pinned, the drawer is 14 % wide: long entries wrap between words, no label is cut or
        // broken inside a word, and the watermark keeps clear of the labels.
        function test_drawerEntriesNotCut(data) {
            const holder = makeHolder(data.width)
            holder.app.drawerCubit.pinDrawer()
            const pinned = named(holder, "pinnedDrawer")
            tryCompare(pinned, "width", data.drawer)
            waitForRendering(pinned)
            const titles = ["Dashboard", "My Company", "Persons", "Pools", "Vehicles", "Vehicle types", "Case Types",
                            "Vehicle list", "Vehicle Status"]
            const logo = find(pinned, c => String(c.source || "").endsWith("vantrel_logo.svg"))
            const logoLeft = logo.parent.mapToItem(pinned, 0, 0).x
            for (const title of titles) {
                const label = find(pinned, c => c.objectName === "drawerEntryLabel" && c.text === title)
                verify(label, title)
                verify(!label.truncated, title + " is not cut")
                verify(label.lineCount <= title.split(" ").length, title + " is not broken inside a word")
                verify(label.contentWidth <= label.width + 0.5,
                       title + " fits its row (" + label.contentWidth + " > " + label.width + " at " + label.font.pixelSize + ")")
                const row = label.parent
                verify(label.y >= 0 && label.y + label.contentHeight <= row.height + 0.5, title + " fits its row's height")
                const right = label.mapToItem(pinned, label.contentWidth, 0).x
                verify(logoLeft >= right, title + " ends before the watermark (" + right + " > " + logoLeft + ")")
            }
            holder.app.drawerCubit.unPinDrawer()
        }

        function test_searchDialog_data() {
            return [
                { tag: "submitted text", keys: "van", close: "enter", state: "GeneralSearchMakeSearch", text: "van" },
                { tag: "submitted empty text", keys: "", close: "enter", state: "GeneralSearchMakeSearch", text: "" },
                { tag: "back arrow", keys: "van", close: "back", state: "GeneralSearchChangedPlaceholder" },
                { tag: "escape", keys: "van", close: "escape", state: "GeneralSearchChangedPlaceholder" },
            ]
        }

        // Below 1200 the icon opens the dialog with its field focused; Enter searches at once,
        // the back arrow and Escape search nothing.
        function test_searchDialog(data) {
            const holder = makeHolder(1000)
            const widget = named(holder, "searchWidget")
            const cubit = holder.generalSearchCubit
            const spy = createTemporaryObject(spyComponent, root, { target: cubit, signalName: "stateChanged" })
            mouseClick(named(widget, "searchIcon"))
            tryVerify(() => widget.dialog && widget.dialog.opened)
            const dialog = widget.dialog
            const field = named(dialog.contentItem, "searchDialogField")
            tryVerify(() => field.activeFocus, 1000, "the field takes the focus at once")
            compare(field.placeholderText, "Search people, vehicles, more...")
            for (const c of data.keys)
                keyClick(c)
            if (data.close === "enter")
                keyClick(Qt.Key_Return)
            else if (data.close === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(named(dialog.contentItem, "searchDialogBack"))
            // At once: no debounce behind the dialog.
            compare(cubit.stateName, data.state)
            compare(spy.count, data.state === "GeneralSearchMakeSearch" ? 1 : 0)
            if (data.text !== undefined)
                compare(cubit.text, data.text)
            tryVerify(() => !widget.dialog)
        }
    }
}
