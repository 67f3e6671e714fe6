import QtQuick

// Keeps the focused item of a scrolling form in view: when the keyboard focus moves to an item
// inside `form`, every Flickable between that item and `form` (the form itself included, when it
// is one) scrolls just enough to show it whole, with `margin` around it; the innermost first, so
// that a list scrolled inside a scrolled dialog shows the item in both.
QtObject {
    id: root

    property Item form: null
    property real margin: 12

    // Shows `item` in one Flickable; nothing when it already shows or the view does not scroll.
    function revealIn(view, item) {
        if (view.height <= 0 || view.contentHeight <= view.height)
            return
        const r = item.mapToItem(view.contentItem, 0, 0, item.width, item.height)
        const first = view.originY
        const last = first + view.contentHeight - view.height
        const clamp = (y) => Math.min(last, Math.max(first, y))
        if (r.y - margin < view.contentY)
            view.contentY = clamp(r.y - margin)
        else if (r.y + r.height + margin > view.contentY + view.height)
            view.contentY = clamp(Math.min(r.y - margin, r.y + r.height + margin - view.height))
    }

    function reveal(item) {
        if (!form || !item)
            return
        const views = []
        let inside = false
        for (let up = item.parent; up; up = up.parent) {
            if (up instanceof Flickable && up.contentItem !== item)
                views.push(up)
            if (up === form) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        for (const view of views)
            revealIn(view, item)
    }

    property Connections watcher: Connections {
        target: root.form ? root.form.Window.window : null
        function onActiveFocusItemChanged() { root.reveal(root.form.Window.activeFocusItem) }
    }
}
