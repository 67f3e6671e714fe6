// bulk_import_pictures <out dir>: pictures of the persons import dialog against the sandbox (run
// under Xvfb) at 1400x900 and 900x700: the template step, a reading with its message, the
// result after Confirm; and the vehicles dialog's first step.
#include "bulk_import_driver.h"

#include "services/excel_service.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin registers its types only when it is imported by name; without
// this the engine would not find the module the window loads.
Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;

using frame::shoot;

// Exits 0 only when no shot failed. A failed shot is merely counted, so the later pictures are
// still taken, while a screen or import dialog that does not open ends the run at once with 1.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bulk_import_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    Sandbox sandbox;
    QTemporaryDir storeDir;
    QTemporaryDir files;
    vehicles::prepare(sandbox, storeDir);
    bulk_import::Driver ui;
    if (!ui.open(sandbox, QSize(1400, 900)))
        return 1;

    int failures = 0;
    for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        ui.window->resize(size);
        // For the first size this gives "-1400x900.png", so the two passes write separate files.
        const QString tag = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        if (!ui.openScreen(QStringLiteral("/persons"), QStringLiteral("personsScreen")) ||
            !ui.openImport(QStringLiteral("importPersonsButton")))
            return 1;
        failures += !shoot(ui.window, out + QStringLiteral("/import-template-step") + tag);

        const QString templ = files.filePath(QStringLiteral("persons_import.xlsx"));
        const QString filled = files.filePath(QStringLiteral("persons_filled.xlsx"));
        // The save dialog in the folder that holds a template already, then its question.
        const QString save = QStringLiteral("templateSaveDialog");
        // Written directly through the service, so the name is already taken when the dialog saves
        // under it; that is what brings up the replace question.
        ExcelService().downloadImportPersonsTemplate(templ);
        ui.press(QStringLiteral("downloadTemplateButton"));
        ui.fileDialogShown(save);
        const auto enter = [&](const QString &text) {
            frame::typeInto(ui.inFileDialog(save, QStringLiteral("fileChooserNameField")), text);
            QTest::keyClick(ui.window, Qt::Key_Return);
        };
        // The first Enter only moves the dialog into the folder; the second names a file there.
        enter(files.path());
        enter(QStringLiteral("persons_import.xlsx"));
        waitFor([&] { return ui.inFileDialog(save, QStringLiteral("fileChooserReplaceQuestion")) != nullptr; });
        failures += !shoot(ui.window, out + QStringLiteral("/import-save-replace") + tag);
        frame::click(ui.inFileDialog(save, QStringLiteral("fileChooserReplaceButton")));
        waitFor([&] { return !ui.fileDialog(save)->property("visible").toBool(); });
        // Runs after the save dialog has closed, because the template is read back from `templ`.
        // Both rows name an unknown unit and the second also lacks its e-mail, so the reading has
        // a message to show and the result has rows left out.
        bulk_import::fillTemplate(templ, filled,
                                  QJsonArray{QJsonArray{"Picture", "One", "picture.one@example.test", "No Such Unit"},
                                             QJsonArray{"Picture", "Two", QJsonValue(), "No Such Unit"}});
        ui.upload(filled);
        failures += !shoot(ui.window, out + QStringLiteral("/import-upload-step") + tag);

        ui.press(QStringLiteral("bulkImportConfirmButton"));
        // The summary stays empty until the import has ended, so this wait keeps the result
        // picture from being taken too early.
        waitFor([&] { return !ui.summary().isEmpty(); }, 20000);
        failures += !shoot(ui.window, out + QStringLiteral("/import-result") + tag);
        ui.press(QStringLiteral("bulkImportCloseButton"));
        ui.closed();

        if (!ui.openScreen(QStringLiteral("/vehicleslist"), QStringLiteral("vehiclesListScreen")))
            return 1;
        failures += !shoot(ui.window, out + QStringLiteral("/import-vehicles-list") + tag);
        if (!ui.openImport(QStringLiteral("importVehiclesButton")))
            return 1;
        failures += !shoot(ui.window, out + QStringLiteral("/import-vehicles-dialog") + tag);
        // Escape leaves the vehicles dialog without importing; the wait after it lets the dialog
        // go before the next size navigates.
        QTest::keyClick(ui.window, Qt::Key_Escape);
        ui.closed();
    }
    return failures == 0 ? 0 : 1;
}
