import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel

// The frame of every page but "/": the application bar on top, the drawer (over the page, or
// pinned into it) and the page's own search state holder, which the bar's search control feeds
// and the page's screen may follow (a screen that declares `generalSearchCubit` gets it, as it
// gets `app` when it declares that).
Item {
    id: holder

    required property MyApp app
    required property string path
    property Component screen

    readonly property DrawerCubit drawerCubit: app.drawerCubit
    readonly property bool pinned: drawerCubit ? drawerCubit.isPinned : false
    readonly property GeneralSearchCubit generalSearchCubit: search
    readonly property alias drawer: overlayDrawer
    readonly property alias screenItem: screenLoader.item

    // Gives the keyboard to the page's screen, unless a dialog or menu over the page, or a control
    // of this page the user already went to, holds it.
    function focusPage() {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === holder.Overlay.overlay || item === holder)
                return
        }
        screenLoader.forceActiveFocus()
    }

    // A page made by a route change (from the drawer, say) takes the keyboard; the page that had
    // it is gone.
    Component.onCompleted: Util.callLater(focusPage)
    // A page replaced under its open drawer (the session ended, say) closes the drawer first: a
    // modal popup destroyed while open leaves the window's overlay taking the next click.
    Component.onDestruction: overlayDrawer.close()

    GeneralSearchCubit {
        id: search
        objectName: "generalSearchCubit"
        currentPath: holder.path
    }

    // No background of its own: the window's colour is the same, and the page of "/" beneath is
    // hidden while this page is up. Under a software renderer each full-window layer costs some
    // 20 ms of CPU per frame, taken from the decoding while a loading indicator pulses.

    // A tap that no control takes leaves the focused field.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => { holder.forceActiveFocus(); mouse.accepted = false }
    }

    CustomAppBar {
        id: bar
        objectName: "customAppBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        app: holder.app
        pinned: holder.pinned
        searchCubit: search
        onMenuRequested: overlayDrawer.open()
    }

    // The entries in the page, made only while pinned: each route change makes the page anew,
    // and two sets of entries with every page were some 40 % of its making.
    Loader {
        id: pinnedDrawer
        objectName: "pinnedDrawer"
        active: holder.pinned
        visible: active
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: active ? holder.width * 0.14 : 0
        sourceComponent: AppDrawer {
            wide: true
            pinned: true
            onUnpinRequested: holder.drawerCubit.unPinDrawer()
            onOptionSelected: (option) => holder.app.router.navigate(option.path)
        }
    }

    Loader {
        id: screenLoader
        objectName: "screenLoader"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: pinnedDrawer.right
        anchors.right: parent.right
        sourceComponent: holder.screen
        onLoaded: {
            if ("generalSearchCubit" in item)
                item.generalSearchCubit = search
            if ("app" in item && !item.app)
                item.app = holder.app
        }
    }

    Drawer {
        id: overlayDrawer
        objectName: "overlayDrawer"
        edge: Qt.LeftEdge
        // Wide above 800; a narrow window gets a drawer of half its width and no pin.
        readonly property bool wide: holder.width > 800
        width: holder.width * (wide ? 0.14 : 0.5)
        height: holder.height
        interactive: !holder.pinned
        focus: true
        // The entries take the keyboard as the drawer starts to slide in (a key pressed during
        // the slide keeps its effect), the page once it closed.
        onAboutToShow: overlayEntries.focusEntries()
        onClosed: screenLoader.forceActiveFocus()
        Overlay.modal: Rectangle { color: MyColors.alertBarrierColor }
        background: Rectangle { color: MyColors.backgroundColor }

        // Made as the drawer first starts to open (a tap, a key or a swipe from the edge), then
        // kept: most pages are left without the drawer ever opened.
        Loader {
            id: overlayEntries
            anchors.fill: parent
            active: false
            sourceComponent: AppDrawer {
                wide: overlayDrawer.wide
                pinned: false
                onPinRequested: {
                    overlayDrawer.close()
                    holder.drawerCubit.pinDrawer()
                }
                onOptionSelected: (option) => {
                    overlayDrawer.close()
                    holder.app.router.navigate(option.path)
                }
            }

            function focusEntries() {
                active = true
                const entries = item as AppDrawer
                entries.focusEntries()
            }
        }
    }
}
