import QtQuick

// Keeps the focused item of a scrolling form in view: when the keyboard focus moves to an item
// inside `flickable`, the view scrolls just enough to show it whole (with `margin` around it).
QtObject {
    id: root

    property Flickable flickable: null
    property real margin: 12

    function reveal(item) {
        if (!flickable || !item)
            return
        let inside = false
        for (let up = item.parent; up; up = up.parent) {
            if (up === flickable.contentItem) {
                inside = true
                break
            }
        }
        if (!inside || flickable.height <= 0)
            return
        const r = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height)
        const last = Math.max(0, flickable.contentHeight - flickable.height)
        if (r.y - margin < flickable.contentY)
            flickable.contentY = Math.max(0, r.y - margin)
        else if (r.y + r.height + margin > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(last, Math.max(0, Math.min(r.y - margin,
                                                                    r.y + r.height + margin - flickable.height)))
    }

    property Connections watcher: Connections {
        target: root.flickable ? root.flickable.Window.window : null
        function onActiveFocusItemChanged() { root.reveal(root.flickable.Window.activeFocusItem) }
    }
}
