import QtQuick
import QtQuick.Controls
import Vantrel

// One modal surface opened by Util: a dialog (kind "dialogRoute", fades in and out in 250 ms),
// the confirmation alert ("alert") or a side sheet ("sideSheet", slides in from the right in
// 300 ms). It covers the whole window with its barrier; `content` is centred, or held at the right
// edge for a side sheet. Closing hands `result` to finished() and destroys the surface; while it
// fades out its content takes no click (a second click on a Confirm that has just done its change
// must not do it again).
Popup {
    id: surface

    property string kind: "dialogRoute"
    property Item content: null
    property bool barrierDismissible: true
    property color barrierColor: MyColors.dialogBarrierColor
    property var result: undefined
    property Item host: null
    readonly property bool sideSheet: kind === "sideSheet"
    readonly property real hostWidth: parent ? parent.width : 0
    readonly property real hostHeight: parent ? parent.height : 0

    property bool _closing: false

    signal finished(var result)

    function closeWith(value) {
        result = value
        close()
    }

    parent: host
    modal: true
    focus: true
    padding: 0
    // The content may be any item; a dialog frame that holds a running change asks to stay open.
    closePolicy: content && content.holdOpen === true ? Popup.NoAutoClose // qmllint disable type
               : barrierDismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
                                    : Popup.CloseOnEscape
    contentWidth: content ? content.implicitWidth : 0
    contentHeight: content ? content.implicitHeight : 0
    background: Item {}

    // Holds the content, and closes the surface on Escape whatever inside has the focus. Made at
    // once (the content is put into it by id), so not a deferred contentItem.
    contentItem: _holder
    readonly property Item _holder: FocusScope {
        id: holder
        focus: true
        Keys.onEscapePressed: (event) => {
            event.accepted = true
            if (surface.closePolicy & Popup.CloseOnEscape)
                surface.closeWith(undefined)
        }

        // Above the content, and only while the surface closes.
        MouseArea {
            objectName: "closingShield"
            z: 1
            anchors.fill: parent
            enabled: surface._closing
            acceptedButtons: Qt.AllButtons
            hoverEnabled: enabled
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    onContentChanged: {
        if (!content)
            return
        content.parent = holder
        content.anchors.fill = holder
        content.focus = true
    }

    width: sideSheet ? 300 : Math.min(contentWidth, hostWidth)
    height: sideSheet ? hostHeight : Math.min(contentHeight, hostHeight)
    x: sideSheet ? hostWidth - width : Math.round((hostWidth - width) / 2)
    y: sideSheet ? 0 : Math.round((hostHeight - height) / 2)

    Overlay.modal: Rectangle {
        color: surface.barrierColor
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"; from: 0; to: 1
            duration: surface.sideSheet ? 0 : 250
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "x"
            // The page slides in from one page width to the right of its place.
            from: surface.sideSheet ? 2 * surface.hostWidth - surface.width : surface.x
            to: surface.sideSheet ? surface.hostWidth - surface.width : surface.x
            duration: surface.sideSheet ? 300 : 0
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"; from: 1; to: surface.sideSheet ? 1 : 0
            duration: surface.sideSheet ? 0 : 250
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "x"
            to: surface.sideSheet ? 2 * surface.hostWidth - surface.width : surface.x
            duration: surface.sideSheet ? 300 : 0
        }
    }

    // The slide leaves x at the value it ended on: keep the sheet at the right edge as the window
    // changes size.
    onOpened: x = Qt.binding(() => sideSheet ? hostWidth - width : Math.round((hostWidth - width) / 2))

    onAboutToHide: _closing = true

    onClosed: {
        finished(result)
        if (content)
            content.destroy()
        surface.destroy()
    }
}
