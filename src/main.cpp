#include "app/startup.h"
#include "app/vantrel_app.h"
#include "reporting/guarded.h"
#include "reporting/util.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoro/QCoroTask>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

namespace {

// Runs outside the guarded context and nobody waits for it; a failure is printed and the app
// runs on without error tracking.
QCoro::Task<> configureApp()
{
    try {
        co_await VantrelApp::configure();
    } catch (const std::exception &e) {
        logging::console(QStringLiteral("Unhandled error while configuring the app: ") + errorText(e));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version answer before any window system is reached, so that they work without
    // a display.
    {
        const QCoreApplication probe(argc, argv);
        setApplicationInfo();
        const QString infoText = parseArguments(QCoreApplication::arguments()).infoText;
        if (!infoText.isEmpty()) {
            std::fputs(infoText.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }

    GuardedApplication app(argc, argv);
    setApplicationInfo();
    setApplicationIcon();

    const StartOptions options = parseArguments(app.arguments());
    VantrelApp::setSettings(Settings::load(options.configFile.isEmpty() ? Settings::defaultFile() : options.configFile));

    // Everything up to the tracker's set-up happens before this returns.
    configureApp();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    installQmlErrorHook(engine);

    try {
        engine.setInitialProperties({{QStringLiteral("startUri"), options.startUri}});
        engine.load(QUrl(QStringLiteral("qrc:/Vantrel/app/Main.qml")));
    } catch (...) {
        Util::captureError(std::current_exception(), QString(), QString::fromLatin1(kGuardedSource));
    }
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
