#pragma once

// The keyboard side of the window tests: where the keyboard focus is, whether the user can see the
// focused item, and walking the Tab chain to a named item.

#include "frame_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace frame {

// The item's rectangle in the window, cut by every clipping ancestor (a scrolled-away field of a
// form is inside the window but hidden by its view).
inline QRectF visibleRect(QQuickItem *item)
{
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return rect;
}

// Whether the user sees the item whole: visible, with a size, inside the window and inside every
// view that clips it (half a pixel of rounding allowed).
inline bool onScreen(QQuickItem *item)
{
    if (!showing(item) || item->width() <= 0 || item->height() <= 0)
        return false;
    const QRectF whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF seen = visibleRect(item);
    const QRectF window(-0.5, -0.5, item->window()->width() + 1, item->window()->height() + 1);
    return window.contains(whole) && seen.width() >= whole.width() - 1 && seen.height() >= whole.height() - 1;
}

inline QString describe(QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(nothing)");
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Whether `item` lies below `ancestor` in the item tree (or is it).
inline bool inside(QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// The focused item itself, or the control around it when the focus is on a control's inner part
// (a text field's input inside a form field).
inline QQuickItem *focusedNamed(QQuickWindow *window, const QString &name)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

// Presses `key` until the item named `name` (or a control holding the focus inside it) has the
// focus, at most `limit` times; every item the focus passes must be on screen. Fails the running
// test on the first stop out of sight.
inline bool keyTo(QQuickWindow *window, const QString &name, Qt::Key key = Qt::Key_Tab,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier, int limit = 60)
{
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, key, modifiers);
        QQuickItem *focused = window->activeFocusItem();
        if (!onScreen(focused)) {
            QTest::qFail(qPrintable(QStringLiteral("the focus is out of sight: ") + describe(focused)), __FILE__,
                         __LINE__);
            return false;
        }
        if (focusedNamed(window, name))
            return true;
    }
    return false;
}

} // namespace frame
