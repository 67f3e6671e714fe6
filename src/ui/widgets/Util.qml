pragma Singleton
import QtQuick
import QtQuick.Controls
import Vantrel

// The dialog utilities. Every call takes `context`: any item of the window to open in (the
// surfaces open over the whole window). The openers return a Promise that settles with the value
// the surface closed with (undefined when closed by the barrier or Escape).
//
//   Util.showMyDialog(component, context[, barrierDismissible = true[, properties]])
//   Util.dismissDialog(context)           closes every dialog on top, down to the first surface
//                                         that is not one (alert, side sheet) or none
//   Util.pop(context[, value])            closes the topmost surface, whatever it is, with value
//   Util.showConfirmDialog2(context, message, onConfirm)
//   Util.showErrorDialog(context, message, title)
//   Util.rightSideBarDialog(context, children)   children: a Component or a list of Components
//   Util.validateForm(item)               validates every form field below item
//   Util.passEnterToDialog(dropdown)      Enter on a closed dropdown confirms its dialog
//   Util.onScreenCount                    surfaces on screen, closing ones included
QtObject {
    id: util

    // Open surfaces, bottom first: { surface, host }.
    property var _stack: []
    readonly property int openCount: _stack.length
    // Surfaces still on screen, those fading or sliding out included: until they are gone their
    // barrier takes every click in the window.
    property int onScreenCount: 0

    // Loaded on first use: the surfaces use this module's controls, which may use Util.
    property Component _surfaceComponent: null
    property Component _alertComponent: null
    property Component _errorComponent: null
    property Component _sheetComponent: null

    function _component(name) {
        const key = "_" + name + "Component"
        if (!util[key]) {
            const files = { surface: "DialogRoute.qml", alert: "ConfirmAlert.qml",
                            error: "VantrelDialog.qml", sheet: "RightSideSheet.qml" }
            util[key] = Qt.createComponent(Qt.resolvedUrl("../dialogs/" + files[name]))
            if (util[key].status === Component.Error)
                console.warn("Util: " + util[key].errorString())
        }
        return util[key]
    }

    function hostOf(context) {
        let item = context
        while (item && item.parent)
            item = item.parent
        return item || null
    }

    // The open surfaces of context's window, bottom first.
    function surfaces(context) {
        const host = hostOf(context)
        return _stack.filter(entry => entry.host === host).map(entry => entry.surface)
    }

    function topSurface(context) {
        const list = surfaces(context)
        return list.length ? list[list.length - 1] : null
    }

    function _remove(surface) {
        const left = _stack.filter(entry => entry.surface !== surface)
        if (left.length !== _stack.length)
            _stack = left
    }

    function _open(context, kind, content, options) {
        const host = hostOf(context)
        if (!host) {
            console.warn("Util: no window to open a dialog in")
            return Promise.resolve(undefined)
        }
        const surface = _component("surface").createObject(host, Object.assign({ host: host, kind: kind }, options))
        surface.content = content
        const done = new Promise(resolve => surface.finished.connect(resolve))
        surface.aboutToHide.connect(() => util._remove(surface))
        surface.closed.connect(() => --util.onScreenCount)
        ++onScreenCount
        _stack = _stack.concat([{ surface: surface, host: host }])
        surface.open()
        content.forceActiveFocus()
        return done
    }

    function _create(component, host, properties) {
        const item = component.createObject(host, properties || {})
        if (!item)
            console.warn("Util: could not create the dialog: " + component.errorString())
        return item
    }

    function showMyDialog(content, context, barrierDismissible, properties) {
        const host = hostOf(context)
        const item = typeof content.createObject === "function" ? _create(content, host, properties) : content
        if (!item)
            return Promise.resolve(undefined)
        return _open(context, "dialogRoute", item, {
            barrierDismissible: barrierDismissible === undefined ? true : barrierDismissible,
            barrierColor: MyColors.dialogBarrierColor
        })
    }

    function dismissDialog(context) {
        let top = topSurface(context)
        while (top && top.kind === "dialogRoute") {
            top.closeWith(undefined)
            util._remove(top)
            top = topSurface(context)
        }
    }

    function pop(context, value) {
        const top = topSurface(context)
        if (top) {
            top.closeWith(value)
            util._remove(top)
        }
    }

    function showConfirmDialog2(context, message, onConfirm) {
        const host = hostOf(context)
        const alert = _create(_component("alert"), host, { message: String(message) })
        if (!alert)
            return Promise.resolve(undefined)
        const done = _open(context, "alert", alert, {
            barrierDismissible: false,
            barrierColor: MyColors.alertBarrierColor
        })
        const surface = topSurface(context)
        alert.cancelled.connect(() => { surface.closeWith(undefined); util._remove(surface) })
        alert.confirmed.connect(() => {
            if (typeof onConfirm === "function")
                onConfirm()
            surface.closeWith(undefined)
            util._remove(surface)
        })
        return done.then(() => undefined)
    }

    function showErrorDialog(context, message, title) {
        VtlConsole.info("Showing error: " + title + " - " + message)
        return showMyDialog(_component("error"), context, true, { title: title, message: message })
    }

    function rightSideBarDialog(context, children) {
        const host = hostOf(context)
        const sheet = _create(_component("sheet"), host, {})
        if (!sheet)
            return Promise.resolve(undefined)
        const list = Array.isArray(children) ? children : [children]
        for (const child of list) {
            if (child && typeof child.createObject === "function")
                child.createObject(sheet.contentLayout)
            else if (child)
                child.parent = sheet.contentLayout
        }
        return _open(context, "sideSheet", sheet, {
            barrierDismissible: false,
            barrierColor: MyColors.alertBarrierColor
        }).then(() => undefined)
    }

    // Enter on a closed dropdown inside a dialog is the dialog's Enter (it confirms, as from a
    // field); outside one, or with the list open, the dropdown keeps it. Whether it was passed on.
    function passEnterToDialog(dropdown) {
        if (!dropdown || (dropdown.popup && dropdown.popup.visible))
            return false
        for (let up = dropdown.parent; up; up = up.parent) {
            if (typeof up.enterPressed === "function") {
                up.enterPressed()
                return true
            }
        }
        return false
    }

    function validateForm(item) {
        let valid = true
        const visit = (node) => {
            if (!node)
                return
            if (node.isFormField === true && typeof node.validate === "function") {
                if (!node.validate())
                    valid = false
            }
            const kids = node.children || []
            for (let i = 0; i < kids.length; ++i)
                visit(kids[i])
        }
        visit(item)
        return valid
    }

    // Qt.callLater (calls coalesced per function, run once control returns to the event loop).
    // Qt 6.4 types it as a JS value, which qmllint will not see called.
    function callLater(f) {
        const later = Qt.callLater
        later(f)
    }
}
