import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

// The application bar's user menu with the keyboard at each width, the look of its entries, and
// the avatar: fetched once, the person icon while there is none.
Item {
    id: root
    width: 1400
    height: 300

    Component {
        id: appComponent
        MyApp {}
    }
    Component {
        id: barComponent
        CustomAppBar { anchors.left: parent.left; anchors.top: parent.top }
    }

    TestCase {
        name: "AppBar"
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

        function makeApp() {
            verify(FrameTest.ready)
            // Outlives the views made from it, which read it until they go.
            const app = appComponent.createObject(root)
            apps.push(app)
            tryCompare(app, "ready", true)
            return app
        }

        function makeBar(app, width) {
            const bar = createTemporaryObject(barComponent, root, { app: app, width: width })
            verify(bar)
            verify(Frames.rendered(bar))
            return bar
        }

        function openMenu(bar) {
            mouseClick(named(bar, "userMenuButton"))
            tryCompare(bar.userMenu, "opened", true)
        }

        function entryNames(menu) {
            const names = []
            for (let i = 0; i < menu.count; ++i)
                names.push(menu.itemAt(i).objectName)
            return names
        }

        function test_userMenuByKeyboard_data() {
            return [
                { tag: "1400 wide, logout", width: 1400, downs: 2, chosen: 2,
                  entries: ["menuChangeUser", "menuLogout"] },
                { tag: "800 wide, logout", width: 800, downs: 2, chosen: 2,
                  entries: ["menuChangeUser", "menuLogout"] },
                { tag: "800 wide, change user", width: 800, downs: 1, chosen: 1,
                  entries: ["menuChangeUser", "menuLogout"] },
                { tag: "750 wide, settings", width: 750, downs: 2, chosen: 3,
                  entries: ["menuChangeUser", "menuSettings", "menuLogout"] },
                { tag: "750 wide, logout", width: 750, downs: 3, chosen: 2,
                  entries: ["menuChangeUser", "menuSettings", "menuLogout"] },
            ]
        }

        function test_userMenuByKeyboard(data) {
            FrameTest.setAvatarUrl("")
            const bar = makeBar(makeApp(), data.width)
            const spy = createTemporaryObject(signalSpyComponent, root, { target: bar.userMenu, signalName: "chosen" })
            openMenu(bar)
            compare(entryNames(bar.userMenu), data.entries)
            for (let i = 0; i < data.downs; ++i)
                keyClick(Qt.Key_Down)
            const highlighted = bar.userMenu.itemAt(bar.userMenu.currentIndex)
            verify(highlighted && highlighted.highlighted, "an entry is highlighted")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.chosen)
        }

        function test_menuFollowsTheWidth() {
            FrameTest.setAvatarUrl("")
            const bar = makeBar(makeApp(), 1000)
            // The entries are made as the menu opens, not with every page's bar.
            compare(bar.userMenu.count, 0)
            bar.width = 750
            openMenu(bar)
            compare(entryNames(bar.userMenu), ["menuChangeUser", "menuSettings", "menuLogout"])
            bar.userMenu.close()
            tryCompare(bar.userMenu, "visible", false)
            compare(bar.userMenu.count, 0)
            bar.width = 1000
            openMenu(bar)
            compare(entryNames(bar.userMenu), ["menuChangeUser", "menuLogout"])
        }

        function test_logoutEntryLooksLikeTheOthers() {
            FrameTest.setAvatarUrl("")
            const bar = makeBar(makeApp(), 750)
            openMenu(bar)
            const label = (entry) => find(entry.contentItem, c => c.text === entry.text && c.font !== undefined)
            const sizes = entryNames(bar.userMenu).map((name, i) => label(bar.userMenu.itemAt(i)).font.pixelSize)
            compare(sizes[2], sizes[0])
            compare(sizes[1], sizes[0])
            const icon = find(bar.userMenu.itemAt(2).contentItem, c => String(c.source || "").endsWith("logout.svg"))
            verify(icon && icon.visible, "the logout entry ends with its icon")
        }

        function test_avatar_data() {
            return [
                { tag: "no address", url: "", ready: false, lines: 0 },
                { tag: "unreachable", url: "http://127.0.0.1:9/avatar.png", ready: false, lines: 1 },
                { tag: "sandbox picture", url: FrameTest.sandboxAvatarUrl, ready: true, lines: 0 },
            ]
        }

        // However many pages make a bar, the picture is fetched once and a missing one shows the
        // person icon without a warning.
        function test_avatar(data) {
            failOnWarning(/.*/)
            FrameTest.setAvatarUrl(data.url)
            LogProbe.start()
            const app = makeApp()
            const bars = [makeBar(app, 1400), makeBar(app, 1400), makeBar(app, 1400)]
            wait(data.url === "" ? 50 : 300)
            for (const bar of bars) {
                const avatar = named(bar, "avatar")
                const picture = find(avatar, c => c.status !== undefined && String(c.source).startsWith("data:"))
                const person = find(avatar, c => String(c.source || "").endsWith("person.svg"))
                if (data.ready) {
                    tryVerify(() => find(avatar, c => c.status === Image.Ready && String(c.source).startsWith("data:")))
                    tryVerify(() => !person.visible)
                } else {
                    verify(!picture)
                    verify(person.visible)
                }
            }
            compare(LogProbe.developerLinesContaining("Avatar picture not loaded").length, data.lines)
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }
    }
}
