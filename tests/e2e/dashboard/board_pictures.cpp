// board_pictures <out dir>: pictures of the dashboard and the vehicle status board in the real
// window against the sandbox (run under Xvfb), at 1400x900 and 800x700, and the board's filter
// sheet.
#include "app_frame/frame_driver.h"
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;

namespace {

QQuickWindow *window;

bool shoot(const QString &file)
{
    QTest::qWait(900);
    const bool ok = window->grabWindow().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

QObject *router()
{
    QObject *app = frame::find(window, QStringLiteral("myApp"));
    return app ? app->property("router").value<QObject *>() : nullptr;
}

bool go(const QString &path)
{
    QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path));
    return waitFor([&] { return router()->property("path").toString() == path; });
}

bool boardShown()
{
    return waitFor([] { return frame::showing(frame::item(window, QStringLiteral("boardPanel"))); }, 5000);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("board_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    Sandbox sandbox;
    QTemporaryDir storeDir;
    VantrelApp::setSettings(sandbox.clientSettings());
    LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
    VantrelApp::configureCore();
    run(VantrelApp::localStorage()->setCredentials(sandbox.issueCredentials()));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Vantrel/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    window->resize(1400, 900);
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    if (!waitFor([&] { return router() && router()->property("path").toString() == QLatin1String("/home"); }))
        return 1;

    int failures = 0;
    failures += !shoot(out + QStringLiteral("/dashboard-1400x900.png"));
    window->resize(800, 700);
    failures += !shoot(out + QStringLiteral("/dashboard-800x700.png"));

    window->resize(1400, 900);
    failures += !go(QStringLiteral("/vehiclestatus")) || !boardShown() || !shoot(out + QStringLiteral("/board-1400x900.png"));
    frame::click(frame::item(window, QStringLiteral("filterButton")));
    failures += !shoot(out + QStringLiteral("/board-filter-1400x900.png"));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(500);
    window->resize(800, 700);
    failures += !shoot(out + QStringLiteral("/board-800x700.png"));
    return failures == 0 ? 0 : 1;
}
