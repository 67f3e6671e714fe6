// The second start of the client in the end-to-end test: the same store and keyring, the same
// sandbox, nothing typed. Exits 0 once the window shows "/home" with the greeting of the stored
// name, 1 otherwise.
#include "frame_driver.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tst_app_frame"));

    Settings settings = Settings::defaults();
    settings.serviceHost = QStringLiteral("127.0.0.1");
    // The process that starts this one must pass the sandbox's URLs in the environment; an unset
    // variable reads as an empty string.
    settings.coreUrl = qEnvironmentVariable("VTL_FRAME_CORE_URL");
    settings.fleetUrl = qEnvironmentVariable("VTL_FRAME_FLEET_URL");
    settings.identityUrl = qEnvironmentVariable("VTL_FRAME_IDENTITY_URL");
    settings.clientId = settings.stageClientId = QStringLiteral("vantrel-desktop");
    settings.trustedClientId = QStringLiteral("dfkcovq-kqrje");
    settings.trustedClientSecret = qEnvironmentVariable("VANTREL_TRUSTED_CLIENT_SECRET");
    // The settings and the store file are set before configureCore(), and the storage and the
    // window are used only after all three calls.
    VantrelApp::setSettings(settings);
    LocalStorage::setStoreFile(qEnvironmentVariable("VTL_FRAME_STORE"));
    VantrelApp::configureCore();

    // An optional diagnostic: setting the variable, even to an empty value, turns it on. An
    // exception is printed and leaves the exit code alone.
    if (qEnvironmentVariableIsSet("VTL_FRAME_PROBE")) {
        try {
            const auto stored = vtl::test::run(VantrelApp::localStorage()->getCredentials());
            std::printf("probe: credentials %s\n", stored ? "present" : "absent");
        } catch (const std::exception &e) {
            std::printf("probe: %s\n", e.what());
        }
    }

    QQmlApplicationEngine engine;
    QObject *window = frame::openMainWindow(engine);
    if (!window)
        return 1;

    QObject *router = nullptr;
    // Each poll looks the objects up afresh, since they may not exist yet. `router` is captured by
    // reference, so the last one found is still at hand for the line printed below.
    const bool landed = vtl::test::waitFor([&] {
        QObject *myApp = frame::find(window, QStringLiteral("myApp"));
        router = myApp ? myApp->property("router").value<QObject *>() : nullptr;
        QQuickItem *greeting = frame::item(window, QStringLiteral("appBarGreeting"));
        // The path alone is not enough: the greeting must also contain the stored name, which
        // nobody typed in this run.
        return router && router->property("path").toString() == QLatin1String("/home") && greeting
               && greeting->property("text").toString().contains(QLatin1String("Dana Demo"));
    }, 20000);
    QObject *myApp = frame::find(window, QStringLiteral("myApp"));
    QObject *cubit = myApp ? myApp->property("authenticationCubit").value<QObject *>() : nullptr;
    // Printed on success and failure alike, so a failed run shows where it stopped. The
    // qPrintable() buffers live until the end of the whole printf statement.
    std::printf("path %s, sign-in state %s\n", router ? qPrintable(router->property("path").toString()) : "(none)",
                cubit ? qPrintable(cubit->property("stateName").toString()) : "(none)");
    return landed ? 0 : 1;
}
