#pragma once

// Starts the real window signed in (stored credentials) against the sandbox and reaches the
// vehicle list; shared by the vehicle list test and its pictures.

#include "frame_driver.h"
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace vehicles {

struct Window {
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    QObject *router() const
    {
        QObject *app = frame::find(window, QStringLiteral("myApp"));
        return app ? app->property("router").value<QObject *>() : nullptr;
    }
    QString path() const { return router() ? router()->property("path").toString() : QString(); }
    QQuickItem *onTop(const QString &name) const
    {
        QQuickItem *page = frame::item(window, QStringLiteral("page:") + path());
        return page ? frame::item(page, name) : nullptr;
    }
    QQuickItem *item(const QString &name) const { return frame::item(window, name); }
    QQuickItem *screen() const { return onTop(QStringLiteral("vehiclesListScreen")); }
    QObject *cubit() const { return screen() ? screen()->property("vehiclesCubit").value<QObject *>() : nullptr; }
    QObject *tableModel() const { return screen() ? screen()->property("tableModel").value<QObject *>() : nullptr; }
    QString phase() const { return cubit() ? cubit()->property("phase").toString() : QString(); }
    int rowCount() const { return tableModel() ? tableModel()->property("count").toInt() : -1; }

    QStringList cells(int row) const
    {
        QStringList out;
        QMetaObject::invokeMethod(tableModel(), "cells", Q_RETURN_ARG(QStringList, out), Q_ARG(int, row));
        return out;
    }

    // Runs a line of script in the screen's context (e.g. to open the dialog as another screen would).
    QVariant evaluate(const QString &script) const
    {
        QQmlExpression expression(qmlContext(screen()), screen(), script);
        return expression.evaluate();
    }

    bool open(const vtl::test::Sandbox &sandbox, const QSize &size)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        window = frame::openMainWindow(*engine, size);
        if (!window)
            return false;
        // Signed in by the stored credentials: the start lands on the dashboard.
        return vtl::test::waitFor([&] { return path() == QLatin1String("/home"); });
    }

    bool showList()
    {
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, QStringLiteral("/vehicleslist")));
        return vtl::test::waitFor([&] { return phase() == QLatin1String("loaded") && onTop(QStringLiteral("vehiclesTable")); },
                                  20000);
    }
};

// Settings, store and signed-in credentials for a window against this sandbox.
inline void prepare(vtl::test::Sandbox &sandbox, const QTemporaryDir &storeDir)
{
    VantrelApp::setSettings(sandbox.clientSettings());
    LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
    VantrelApp::configureCore();
    vtl::test::run(VantrelApp::localStorage()->setCredentials(sandbox.issueCredentials(24 * 3600)));
}

} // namespace vehicles
