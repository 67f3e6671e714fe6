// vehicles_pictures <out dir>: pictures of the vehicle list against the sandbox (run under Xvfb):
// the list, the filter side sheet and the vehicle dialog at 1400x900 and 900x700.
#include "vehicles_driver.h"

#include <QDir>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin needs this reference, or the linker may drop it and the engine
// would not find its types.
Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;

using frame::shoot;

int main(int argc, char *argv[])
{
    // Built before argv is read, since Qt removes the options it knows (such as -platform) and
    // leaves the output folder as argv[1].
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vehicles_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    Sandbox sandbox;
    QTemporaryDir storeDir;
    vehicles::prepare(sandbox, storeDir);
    vehicles::Window ui;
    if (!ui.open(sandbox, QSize(1400, 900)) || !ui.showList())
        return 1;

    // Counts failed shots without stopping, so one bad picture does not cost the rest.
    int failures = 0;
    for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        ui.window->resize(size);
        QTest::qWait(400);
        // At 1400x900 the list goes to vehicles-list-1400x900.png.
        const QString tag = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        failures += !shoot(ui.window, out + QStringLiteral("/vehicles-list") + tag);

        frame::click(ui.onTop(QStringLiteral("vehiclesFilterIcon")));
        failures += !shoot(ui.window, out + QStringLiteral("/vehicles-filter") + tag);
        frame::click(ui.item(QStringLiteral("vehiclesFilterButton")));
        // The table is looked up again below, so it has to be back on the page first.
        waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.onTop(QStringLiteral("vehiclesTable")); });
        QTest::qWait(300);

        QQuickItem *table = ui.onTop(QStringLiteral("vehiclesTable"));
        QObject *view = table->property("rowView").value<QObject *>();
        QQuickItem *row = nullptr;
        // The view gives null for a row whose item does not exist yet, so the second row (index 1)
        // is polled for.
        waitFor([&] {
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 1));
            return row != nullptr;
        });
        QTest::mouseClick(ui.window, Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(30, row->height() / 2)).toPoint());
        waitFor([&] { return ui.item(QStringLiteral("displayNameField")) != nullptr; });
        failures += !shoot(ui.window, out + QStringLiteral("/vehicles-dialog") + tag);
        frame::click(ui.item(QStringLiteral("vehicleCancelButton")));
        // The next size starts with a picture of the bare list, which a dialog still open would
        // cover.
        waitFor([&] { return ui.item(QStringLiteral("vehicleDialog")) == nullptr; });
    }
    return failures == 0 ? 0 : 1;
}
