import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel
import VantrelTest

// A first name of one long word: the bar's controls stay in the bar and nothing runs into them.
Item {
    id: root
    width: 1400
    height: 300

    Component { id: appComponent; MyApp {} }
    Component {
        id: barComponent
        CustomAppBar { anchors.left: parent.left; anchors.top: parent.top }
    }

    TestCase {
        name: "GreetingFit"
        when: windowShown

        // The apps outlive the bars made from them, which read them until they go.
        property var apps: []
        function cleanupTestCase() {
            apps.forEach(app => app.destroy())
        }

        function named(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = named(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function leftOf(item, to) { return item.mapToItem(to, 0, 0).x }
        function rightOf(item, to) { return item.mapToItem(to, item.width, 0).x }

        function test_longFirstName_data() {
            return [{ tag: "900", width: 900 }, { tag: "1400", width: 1400 }, { tag: "750", width: 750 }]
        }
        function test_longFirstName(data) {
            verify(FrameTest.ready)
            const word = "Maximilianusalexandroskonstantinopolisbergerhofen"
            FrameTest.setUserName(word + " Long")
            const app = appComponent.createObject(root)
            apps.push(app)
            tryCompare(app, "ready", true)
            const bar = createTemporaryObject(barComponent, root, { app: app, width: data.width })
            verify(Frames.rendered(bar))
            const menu = named(bar, "userMenuButton")
            const firstName = named(bar, "appBarFirstName")
            const greeting = named(bar, "appBarGreeting")
            const search = named(bar, "searchWidget")
            tryCompare(firstName, "text", word)
            verify(Frames.rendered(bar))
            verify(rightOf(menu, bar) <= bar.width + 0.5, "the menu button leaves the bar")
            // The first name ends before the menu button, its letters inside its box.
            verify(rightOf(firstName, bar) <= leftOf(menu, bar) + 0.5)
            verify(firstName.contentWidth <= firstName.width + 0.5, "the first name runs past its place")
            // The greeting's letters end before the search control.
            verify(leftOf(greeting, bar) + Math.min(greeting.width, greeting.contentWidth) <= leftOf(search, bar) + 0.5)
            verify(greeting.contentWidth <= greeting.width + 0.5, "the greeting runs under the icons")
        }
    }
}
