// The vehicle list with the large fleet (5,000 vehicles) in the real window against the sandbox.
// Prints, as ratios measured in this run:
//  - the time from the route change to the first rows drawn, against the floor of fetching and
//    decoding the same vehicles through ApiCalls alone;
//  - the frame time while the table scrolls, against an empty window scrolled the same way
//    (median and 99th percentile of the frame interval, frames over 20 ms, CPU time per frame).
// Run it with a display: scripts/session ctest --preset default -L bench -R bench_vehicles_list
#include "frame_meter.h"
#include "vehicles_driver.h"

#include "net/api_calls.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicles_repository.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;
using namespace bench;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_vehicles_list"));

    Sandbox sandbox({QStringLiteral("--seed"), QStringLiteral("large")});
    QTemporaryDir storeDir;
    vehicles::prepare(sandbox, storeDir);
    vehicles::Window ui;
    if (!ui.open(sandbox, QSize(1400, 900))) {
        std::printf("the window did not start\n");
        return 1;
    }

    // The floor: the same vehicles fetched and decoded through ApiCalls, nothing drawn.
    ApiCalls &api = *VantrelApp::api();
    const QString tenant = run(api.getTenants()).at(0).id();
    const size_t count = run(api.getVehicles(tenant)).size(); // warms the sandbox's cache
    constexpr int kRounds = 7;
    std::vector<double> floor, shown;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer t;
        t.start();
        run(api.getVehicles(tenant));
        floor.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    for (int i = 0; i < kRounds; ++i) {
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/home")));
        waitFor([&] { return ui.path() == QLatin1String("/home"); });
        QTest::qWait(300);
        bool drawn = false;
        QElapsedTimer t;
        // Its queued calls from the render thread die with it, not after this round's locals.
        QObject receiver;
        QObject::connect(ui.window, &QQuickWindow::frameSwapped, &receiver, [&] {
            QQuickItem *table = ui.onTop(QStringLiteral("vehiclesTable"));
            if (drawn || !table)
                return;
            QObject *view = table->property("rowView").value<QObject *>();
            QQuickItem *first = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
            if (first && first->isVisible()) {
                shown.push_back(double(t.nsecsElapsed()) / 1e6);
                drawn = true;
            }
        });
        t.start();
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/vehicleslist")));
        waitFor([&] { return drawn; }, 60000);
        if (!drawn) {
            std::printf("the list did not draw its rows\n");
            return 1;
        }
    }
    const double floorMs = percentile(floor, 0.5), shownMs = percentile(shown, 0.5);
    std::printf("vehicles %zu: route change to first rows drawn %.1f ms, fetch + decode floor %.1f ms, ratio %.2f\n",
                count, shownMs, floorMs, shownMs / floorMs);

    // Scrolling the table against an empty window scrolled the same way.
    QQuickItem *table = ui.onTop(QStringLiteral("vehiclesTable"));
    QObject *view = table->property("rowView").value<QObject *>();
    const Frames list = measureFrames(ui.window, [&] {
        const qreal most = view->property("contentHeight").toReal() - view->property("height").toReal();
        qreal y = view->property("contentY").toReal() + 60;
        view->setProperty("contentY", y > most ? 0 : y);
    }, 250);

    const std::unique_ptr<QQuickWindow> emptyWindow = showReferenceWindow(
        *ui.engine, "Rectangle { objectName: 'mover'; width: 100; height: 48; color: '#2B2B41' }");
    QQuickWindow *empty = emptyWindow.get();
    if (!empty)
        return 1;
    QQuickItem *mover = empty->findChild<QQuickItem *>(QStringLiteral("mover"));
    if (!mover)
        return 1;
    ui.window->hide();
    const Frames bare = measureFrames(empty, [&] { mover->setY(mover->y() > 800 ? 0 : mover->y() + 60); }, 250);

    std::printf("scroll frames: list median %.1f ms, p99 %.1f ms, %d over 20 ms of %d, CPU %.2f ms/frame\n",
                list.median, list.p99, list.over20, list.count, list.cpuPerFrame);
    std::printf("               empty median %.1f ms, p99 %.1f ms, %d over 20 ms of %d, CPU %.2f ms/frame\n",
                bare.median, bare.p99, bare.over20, bare.count, bare.cpuPerFrame);
    std::printf("scroll ratios (list / empty window): median %.2f, p99 %.2f, CPU per frame %.2f\n",
                list.median / bare.median, list.p99 / bare.p99,
                bare.cpuPerFrame > 0 ? list.cpuPerFrame / bare.cpuPerFrame : 0.0);
    return 0;
}
