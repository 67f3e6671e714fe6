#pragma once

// Drives the persons screen of the real window: the signed-in start, the route, the table's
// headings and cells, the dialog and the side sheet.

#include "frame_driver.h"
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace persons {

class Driver {
public:
    QQuickWindow *window = nullptr;

    // Loads the window signed in with fresh credentials and waits until it is on "/home".
    bool start(QQmlApplicationEngine &engine, vtl::test::Sandbox &sandbox)
    {
        vtl::test::run(VantrelApp::localStorage()->setCredentials(sandbox.issueCredentials()));
        window = frame::openMainWindow(engine);
        if (!window)
            return false;
        return vtl::test::waitFor([&] { return path() == QLatin1String("/home"); });
    }

    QObject *router() const
    {
        QObject *app = frame::find(window, QStringLiteral("myApp"));
        return app ? app->property("router").value<QObject *>() : nullptr;
    }
    QString path() const { return router() ? router()->property("path").toString() : QString(); }
    void navigate(const QString &to) const { QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, to)); }

    QQuickItem *item(const QString &name) const { return frame::item(window, name); }
    QQuickItem *screen() const { return item(QStringLiteral("personsScreen")); }
    QObject *cubit() const
    {
        QQuickItem *s = screen();
        return s ? s->property("personsCubit").value<QObject *>() : nullptr;
    }
    QString phase() const { return cubit() ? cubit()->property("phase").toString() : QString(); }
    QQuickItem *table() const { return item(QStringLiteral("personsTable")); }
    QQuickItem *dialog() const { return item(QStringLiteral("personDialog")); }

    // Opens "/persons" anew (a new screen and holder) and waits for its list.
    bool openPersons()
    {
        navigate(QStringLiteral("/home"));
        navigate(QStringLiteral("/persons"));
        return vtl::test::waitFor([&] { return phase() == QLatin1String("loaded") || phase() == QLatin1String("error"); });
    }

    // The rows as the table shows them.
    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (const QVariant &row : table()->property("rows").toList())
            out << row.toStringList();
        return out;
    }

    QQuickItem *heading(const QString &caption) const
    {
        QQuickItem *found = nullptr;
        frame::visit(table(), [&](QObject *node) {
            if (node->property("sorted").isValid() && node->property("modelData").toString() == caption)
                found = qobject_cast<QQuickItem *>(node);
            return found != nullptr;
        });
        return found;
    }

    // The centre of a cell of a row in view, in window coordinates.
    QPoint cell(int row, int column) const
    {
        QQuickItem *list = table()->property("rowView").value<QQuickItem *>();
        const QVariantList widths = table()->property("effectiveWidths").toList();
        const qreal rowHeight = table()->property("rowHeight").toReal();
        qreal x = 0;
        for (int c = 0; c < column; ++c)
            x += widths.value(c).toReal();
        x += widths.value(column).toReal() / 2;
        const qreal y = row * rowHeight + rowHeight / 2 - list->property("contentY").toReal();
        return list->mapToScene(QPointF(x, y)).toPoint();
    }
    void clickCell(int row, int column) const { QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, cell(row, column)); }

    QQuickItem *rowView() const { return table()->property("rowView").value<QQuickItem *>(); }
    qreal contentY() const { return rowView()->property("contentY").toReal(); }
    // The row at the top of the view.
    int topRow() const
    {
        return int(contentY() / table()->property("rowHeight").toReal());
    }
    QString personIdAt(int row) const
    {
        return screenRows().value(row).toMap().value(QStringLiteral("id")).toString();
    }
    QVariantList screenRows() const
    {
        QQuickItem *data = item(QStringLiteral("personsDataTable"));
        return data ? data->property("shownPersons").toList() : QVariantList();
    }

    // The text item that draws a cell, once its row is in view.
    QQuickItem *cellText(int row, int column) const
    {
        QQuickItem *view = rowView();
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 4 /* Contain */));
        QQuickItem *rowItem = nullptr;
        vtl::test::waitFor([&] {
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, rowItem), Q_ARG(int, row));
            return rowItem != nullptr;
        });
        QQuickItem *cellItem = rowItem ? frame::item(rowItem, QStringLiteral("tableCell:%1").arg(column)) : nullptr;
        return cellItem ? frame::item(cellItem, QStringLiteral("tableCellText")) : nullptr;
    }

    // A text field of the dialog, by its name.
    QString fieldText(const QString &name) const
    {
        QQuickItem *field = item(name);
        return field ? field->property("text").toString() : QString();
    }
    bool waitForNoDialog() const
    {
        return vtl::test::waitFor([&] { return dialog() == nullptr; });
    }
};

} // namespace persons
