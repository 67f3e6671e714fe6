// persons_pictures <out dir>: pictures of the persons screen against the sandbox (run under Xvfb):
// the list, the update dialog, a refused save and the unit side sheet, at 1400x900 and 900x700.
#include "persons_driver.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;

using frame::shoot;

// The exit code is 0 only when every picture was written. A failed picture is counted and the run
// goes on, but a driver that doesn't start, a page that doesn't open or an update dialog that
// never appears ends it at once with 1.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("persons_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    Sandbox sandbox;
    // The store file lives in a temporary directory that goes away with this object, so it has to
    // outlive the screens started below.
    QTemporaryDir storeDir;
    VantrelApp::setSettings(sandbox.clientSettings());
    LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
    VantrelApp::configureCore();
    sandbox.reset();

    QQmlApplicationEngine engine;
    persons::Driver ui;
    if (!ui.start(engine, sandbox))
        return 1;

    int failures = 0;
    for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        // At 1400x900 the suffix is "-1400x900.png", which makes the first picture
        // <out>/persons-list-1400x900.png; the two sizes never overwrite each other.
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        ui.window->resize(size);
        if (!ui.openPersons())
            return 1;
        // shoot() gives true on success, so the negation adds 1 for a failure and 0 otherwise.
        failures += !shoot(ui.window, out + QStringLiteral("/persons-list") + suffix);

        ui.clickCell(1, 0);
        if (!waitFor([&] { return ui.dialog() != nullptr; }))
            return 1;
        failures += !shoot(ui.window, out + QStringLiteral("/persons-dialog") + suffix);

        // The fault answers once and each size uses it up with its one save, so it is added anew
        // in every pass, before the confirm click.
        sandbox.addFault(json::Object{
            {"listener", "core"}, {"method", "PUT"}, {"path", "/Persons"}, {"status", 400}, {"times", 1},
            {"content_type", "application/problem+json"},
            {"json", json::Object{{"title", "One or more validation errors occurred."}, {"status", 400},
                                  {"errors", json::Object{{"Email", json::Array{"The Email field is not a valid e-mail address."}}}}}}});
        frame::typeInto(ui.item(QStringLiteral("personEmailField")), QStringLiteral("not-an-address"));
        frame::click(ui.item(QStringLiteral("personConfirmButton")));
        waitFor([&] { return ui.item(QStringLiteral("personDialogError")) != nullptr; });
        failures += !shoot(ui.window, out + QStringLiteral("/persons-dialog-error") + suffix);
        QTest::keyClick(ui.window, Qt::Key_Escape);
        waitFor([&] { return ui.dialog() == nullptr; });
        // The item is already gone here; the pause lets the window settle before the filter button
        // is clicked.
        QTest::qWait(400);

        frame::click(ui.item(QStringLiteral("personsFilterButton")));
        waitFor([&] { return ui.item(QStringLiteral("personsUnitChips")) != nullptr; });
        failures += !shoot(ui.window, out + QStringLiteral("/persons-sheet") + suffix);
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QTest::qWait(500);
    }
    return failures == 0 ? 0 : 1;
}
