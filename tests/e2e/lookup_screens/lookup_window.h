#pragma once

// The real window, signed in through stored credentials against the sandbox, for the pools,
// vehicle-types and case-types screens: open a route, find the items of the page on top.

#include "../app_frame/frame_driver.h"
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace lookups {

class Window {
public:
    std::unique_ptr<vtl::test::Sandbox> sandbox;
    QTemporaryDir storeDir;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    // Starts the sandbox with `seed`, stores a signed-in user's credentials and opens the window
    // at `size`; true once it shows "/home".
    bool start(const QString &seed = QStringLiteral("normal"), QSize size = QSize(1400, 900))
    {
        sandbox = std::make_unique<vtl::test::Sandbox>(QStringList{QStringLiteral("--seed"), seed});
        VantrelApp::setSettings(sandbox->clientSettings());
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        VantrelApp::configureCore();
        vtl::test::run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials()));
        vtl::test::run(VantrelApp::localStorage()->setUserName(QStringLiteral("Dana Demo")));
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl(QStringLiteral("qrc:/Vantrel/app/Main.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        window->resize(size);
        return QTest::qWaitForWindowExposed(window) && vtl::test::waitFor([&] { return path() == "/home"; });
    }

    QObject *router() const
    {
        QObject *app = frame::find(window, QStringLiteral("myApp"));
        return app ? app->property("router").value<QObject *>() : nullptr;
    }
    QString path() const { return router() ? router()->property("path").toString() : QString(); }
    void navigate(const QString &to) const
    {
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, to));
    }
    // The visible item of that name on the page on top, or in the window's overlay (dialogs).
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *page = frame::item(window, QStringLiteral("page:") + path());
        QQuickItem *found = page ? frame::item(page, name) : nullptr;
        return found ? found : frame::item(window, name);
    }
    QObject *object(const QString &name) const
    {
        QObject *page = frame::find(window, QStringLiteral("page:") + path());
        return page ? frame::find(page, name) : nullptr;
    }
    // Opens the route and waits until its holder shows its list.
    bool open(const QString &route, const QString &cubitName)
    {
        navigate(route);
        return vtl::test::waitFor([&] {
            QObject *cubit = object(cubitName);
            return cubit && cubit->property("phase").toString() == QLatin1String("loaded");
        });
    }
};

} // namespace lookups
