#pragma once

// The keyboard side of the window tests: where the keyboard focus is, whether the user can see the
// focused item, and walking the Tab chain to a named item.

#include "frame_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>

namespace frame {

// The part of a focused item that shows where the keyboard is: the cursor's cell of the chart's
// body (which is as tall as all its rows, far taller than its view), else the whole item.
inline QRectF focusArea(QQuickItem *item)
{
    const QVariant row = item->property("cursorRow");
    const QVariant column = item->property("cursorColumn");
    const QVariant cellWidth = item->property("cellWidth");
    const int rows = item->property("rowCount").toInt();
    if (row.isValid() && column.isValid() && cellWidth.isValid() && row.toInt() >= 0 && rows > 0) {
        const qreal rowHeight = item->height() / rows;
        return QRectF(column.toInt() * cellWidth.toReal(), row.toInt() * rowHeight, cellWidth.toReal(), rowHeight);
    }
    return QRectF(0, 0, item->width(), item->height());
}

// What of the window the item can show: the window cut by every clipping ancestor, in the
// window's coordinates.
inline QRectF clipView(QQuickItem *item)
{
    QRectF view(0, 0, item->window()->width(), item->window()->height());
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            view &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return view;
}

// The part of the item that is not cut by the window or a clipping ancestor (a scrolled-away
// field of a form is inside the window but hidden by its view), in the window's coordinates.
inline QRectF visibleRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) & clipView(item);
}

// Whether the user sees the item (its focus area) whole: visible, with a size, inside the window
// and inside every view that clips it (half a pixel of rounding allowed). An item larger than its
// view (a table row wider than the table) must fill the view in that direction.
inline bool onScreen(QQuickItem *item)
{
    if (!showing(item) || item->width() <= 0 || item->height() <= 0)
        return false;
    const QRectF whole = item->mapRectToScene(focusArea(item));
    const QRectF view = clipView(item);
    const QRectF seen = whole & view;
    return !seen.isEmpty() && seen.width() >= std::min(whole.width(), view.width()) - 1
        && seen.height() >= std::min(whole.height(), view.height()) - 1;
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

// One step of a keyboard-only script: presses the key, then waits until `until` holds (when
// given) and the focused item is one the user sees (onScreen). Empty when it came to that; else
// what went wrong, with the focused item.
inline QString press(QQuickWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const std::function<bool()> &until = {}, int ms = 15000)
{
    QTest::keyClick(window, key, modifiers);
    const bool done = vtl::test::waitFor([&] { return (!until || until()) && onScreen(window->activeFocusItem()); }, ms);
    if (done)
        return QString();
    if (until && !until())
        return QStringLiteral("the key's effect did not come; the focus is on ") + describe(window->activeFocusItem());
    return QStringLiteral("the focus is out of sight: ") + describe(window->activeFocusItem());
}

// Types the text one key per character, each a step.
inline QString typeKeys(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QTest::keyClick(window, c.toLatin1());
        if (!onScreen(window->activeFocusItem()))
            return QStringLiteral("the focus is out of sight while typing: ") + describe(window->activeFocusItem());
    }
    return QString();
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
