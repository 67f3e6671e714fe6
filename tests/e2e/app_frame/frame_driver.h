#pragma once

// Drives the real window as a user would: finds items by objectName, clicks their centres and
// types into the focused field.

#include "test_support.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>
#include <functional>

namespace frame {

// Every object below `root`, through both the object tree and the item tree (popups such as the
// drawer and the menus live in the window's overlay).
inline void visit(QObject *root, const std::function<bool(QObject *)> &visitor)
{
    QList<QObject *> pending{root};
    QSet<QObject *> seen;
    while (!pending.isEmpty()) {
        QObject *node = pending.takeFirst();
        if (!node || seen.contains(node))
            continue;
        seen.insert(node);
        if (visitor(node))
            return;
        pending.append(node->children());
        if (auto *item = qobject_cast<QQuickItem *>(node)) {
            for (QQuickItem *child : item->childItems())
                pending.append(child);
        }
        if (auto *window = qobject_cast<QQuickWindow *>(node))
            pending.append(window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                                : window->contentItem());
    }
}

inline QObject *find(QObject *root, const QString &name, bool visibleOnly = false)
{
    QObject *found = nullptr;
    visit(root, [&](QObject *node) {
        if (node->objectName() != name)
            return false;
        if (visibleOnly) {
            auto *item = qobject_cast<QQuickItem *>(node);
            if (item && !item->isVisible())
                return false;
        }
        found = node;
        return true;
    });
    return found;
}

inline QQuickItem *item(QObject *root, const QString &name) { return qobject_cast<QQuickItem *>(find(root, name, true)); }

// The first visible item below `root` that `wanted` accepts.
inline QQuickItem *findItem(QObject *root, const std::function<bool(QQuickItem *)> &wanted)
{
    QQuickItem *found = nullptr;
    visit(root, [&](QObject *node) {
        auto *item = qobject_cast<QQuickItem *>(node);
        if (item && item->isVisible() && wanted(item)) {
            found = item;
            return true;
        }
        return false;
    });
    return found;
}

// The confirmation alert on show (it has a message and a confirmed signal).
inline QQuickItem *confirmAlert(QObject *root)
{
    return findItem(root, [](QQuickItem *i) {
        return i->metaObject()->indexOfSignal("confirmed()") >= 0 && i->property("message").isValid();
    });
}

// Loads the application's root view into `engine` and waits until its window is exposed (at
// `size` when one is given); the window, or null.
inline QQuickWindow *openMainWindow(QQmlApplicationEngine &engine, QSize size = {})
{
    vtl::test::failOnQmlWarnings();
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Vantrel/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return nullptr;
    if (size.isValid())
        window->resize(size);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// Saves what the window shows once transitions had `settleMs` to end; says where it went.
inline bool shoot(QQuickWindow *window, const QString &file, int settleMs = 900)
{
    QTest::qWait(settleMs);
    const bool ok = window->grabWindow().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// Whether the item and all its ancestors are visible and it is on the window.
inline bool showing(QQuickItem *item)
{
    return item && item->window() && item->isVisible() && item->opacity() > 0;
}

// QTest types into widgets only; a window gets one key per character.
inline void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// A missing target fails the running test instead of crashing the whole run.
inline void click(QQuickItem *target)
{
    if (!target || !target->window()) {
        QTest::qFail("the item to click is not on the window", __FILE__, __LINE__);
        return;
    }
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Clicks a text field (or a MyTextFormField, through its inner field), selects all and types.
inline void typeInto(QQuickItem *field, const QString &text)
{
    QQuickItem *input = field;
    if (auto *inner = field->property("controller").value<QQuickItem *>())
        input = inner;
    click(input);
    QTest::keyClick(input->window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input->window(), Qt::Key_Delete);
    typeText(input->window(), text);
}

} // namespace frame
