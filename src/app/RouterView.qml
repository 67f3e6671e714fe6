import QtQuick
import Vantrel

// The page stack of the router's current path. The page of "/" is made once and lies beneath
// every other page, so its sign-in listener keeps running while another page is on top; the
// pages above it are made anew whenever the path changes.
Item {
    id: root

    required property MyApp app

    MyRoutePage {
        objectName: "page:/"
        anchors.fill: parent
        app: root.app
        path: "/"
        visible: root.app.router.upperPages.length === 0
        enabled: visible
    }

    Repeater {
        model: root.app.router.upperPages
        delegate: MyRoutePage {
            required property string modelData
            objectName: "page:" + modelData
            width: root.width
            height: root.height
            app: root.app
            path: modelData
        }
    }
}
