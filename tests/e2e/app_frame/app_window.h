#pragma once

// The real window against the sandbox, for the end-to-end tests and picture programs: start it
// signed in (stored credentials) or at the sign-in card, open a route, find the items of the page
// on top, take a picture.

#include "frame_driver.h"
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace frame {

class AppWindow {
public:
    std::unique_ptr<vtl::test::Sandbox> sandbox;
    QTemporaryDir storeDir;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    enum class Start { SignedIn, SignedOut };

    // Starts the sandbox with `seed` and opens the window at `size`; true once it shows "/home"
    // (signed in through stored credentials) or the sign-in card.
    bool start(const QString &seed = QStringLiteral("normal"), QSize size = QSize(1400, 900),
               Start as = Start::SignedIn)
    {
        sandbox = std::make_unique<vtl::test::Sandbox>(QStringList{QStringLiteral("--seed"), seed});
        VantrelApp::setSettings(sandbox->clientSettings());
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        VantrelApp::configureCore();
        if (as == Start::SignedIn) {
            vtl::test::run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials()));
            vtl::test::run(VantrelApp::localStorage()->setUserName(QStringLiteral("Dana Demo")));
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        window = openMainWindow(*engine, size);
        if (!window)
            return false;
        if (as == Start::SignedOut)
            return vtl::test::waitFor([&] { return showing(item(QStringLiteral("loginCard"))); });
        return vtl::test::waitFor([&] { return path() == "/home"; });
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
    // Navigates and waits until the route is on top.
    bool go(const QString &to) const
    {
        navigate(to);
        return vtl::test::waitFor([&] { return path() == to; });
    }
    // Saves what the window shows once transitions had `settleMs` to end; says where it went.
    bool shoot(const QString &file, int settleMs = 900) const { return frame::shoot(window, file, settleMs); }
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

} // namespace frame
