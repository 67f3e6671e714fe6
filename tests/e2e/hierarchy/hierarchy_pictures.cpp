// hierarchy_pictures <out dir>: pictures of the hierarchy screen in the real window against the
// sandbox (run under Xvfb): a unit selected at 1400x900 and 900x700, the create dialog, a search,
// a drag under way, and the large seed. Also prints how long the large seed takes to open and
// to search, from the request to the frame that shows it.
#include "app_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using namespace vtl::test;

namespace {

// The window of main(), for the helpers below.
frame::AppWindow *w = nullptr;

QObject *page() { return frame::find(w->window, QStringLiteral("page:/hierarchy")); }
QObject *cubit() { return page() ? frame::find(page(), QStringLiteral("hierarchyCubit")) : nullptr; }
QString phase() { return cubit() ? cubit()->property("phase").toString() : QString(); }

// The built row of that name (the first one, for names that repeat across tenants).
QQuickItem *row(const QString &name)
{
    return page() ? frame::item(page(), QStringLiteral("hierarchyRow:") + name) : nullptr;
}

// Waits until the frame after `phase` became loaded is on screen; the time since `since`.
qint64 shownAfter(const QElapsedTimer &since)
{
    if (!waitFor([] { return phase() == QLatin1String("loaded"); }, 30000))
        return -1;
    bool swapped = false;
    // A swap still queued from the render thread on return must find its receiver gone.
    QObject receiver;
    QObject::connect(w->window, &QQuickWindow::frameSwapped, &receiver, [&] { swapped = true; });
    w->window->requestUpdate();
    waitFor([&] { return swapped; }, 5000);
    return since.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hierarchy_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    frame::AppWindow appWindow;
    w = &appWindow;
    if (!w->start())
        return 1;
    QQuickWindow *window = w->window;
    const auto shoot = [](const QString &file, int settleMs = 700) { return w->shoot(file, settleMs); };
    const auto navigate = [](const QString &path) { return w->go(path); };

    int failures = 0;
    QElapsedTimer first;
    first.start();
    if (!navigate(QStringLiteral("/hierarchy")) || shownAfter(first) < 0)
        return 1;
    QTest::qWait(300);
    if (QQuickItem *unit = row(QStringLiteral("Operations East")))
        frame::click(unit);
    failures += !shoot(out + QStringLiteral("/hierarchy-unit-1400x900.png"));

    window->resize(900, 700);
    failures += !shoot(out + QStringLiteral("/hierarchy-unit-900x700.png"));

    // The create dialog below the selected unit.
    if (QQuickItem *create = frame::item(page(), QStringLiteral("hierarchyCreateButton")))
        frame::click(create);
    failures += !shoot(out + QStringLiteral("/hierarchy-create-900x700.png"));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(400);

    // A drag under way: held, moved onto another unit, not yet released.
    window->resize(1400, 900);
    QTest::qWait(300);
    QQuickItem *from = row(QStringLiteral("West Drivers"));
    QQuickItem *to = row(QStringLiteral("Administration East"));
    from = from ? frame::item(from, QStringLiteral("hierarchyLabel")) : nullptr;
    to = to ? frame::item(to, QStringLiteral("hierarchyLabel")) : nullptr;
    if (from && to) {
        const QPoint start = from->mapToScene(QPointF(from->width() / 2, from->height() / 2)).toPoint();
        const QPoint end = to->mapToScene(QPointF(to->width() / 2, to->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        QTest::qWait(650);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, start + (end - start) * i / 10);
        failures += !shoot(out + QStringLiteral("/hierarchy-drag-1400x900.png"), 300);
        // Let go outside the tree: nothing moves.
        QTest::mouseMove(window, QPoint(1300, 850));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(1300, 850));
    } else {
        ++failures;
    }

    // The large seed: open the screen anew and search it.
    w->sandbox->reset(QStringLiteral("hierarchy"));
    run(VantrelApp::localStorage()->setCredentials(w->sandbox->issueCredentials()));
    navigate(QStringLiteral("/home"));
    QElapsedTimer opening;
    opening.start();
    navigate(QStringLiteral("/hierarchy"));
    const qint64 opened = shownAfter(opening);
    std::printf("large seed (4,468 units, 7 tenants): shown %lld ms after the route opened\n", (long long)opened);
    failures += opened < 0 || !shoot(out + QStringLiteral("/hierarchy-large-1400x900.png"));

    QObject *search = frame::find(page(), QStringLiteral("generalSearchCubit"));
    QElapsedTimer searching;
    searching.start();
    QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QStringLiteral("Depot A")));
    const qint64 searched = shownAfter(searching);
    std::printf("large seed: search for \"Depot A\" shown after %lld ms\n", (long long)searched);
    failures += searched < 0 || !shoot(out + QStringLiteral("/hierarchy-search-1400x900.png"));

    searching.restart();
    QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QString()));
    // The empty text reloads: it passes through the loading state first.
    waitFor([] { return phase() == QLatin1String("loading"); }, 2000);
    const qint64 cleared = shownAfter(searching);
    std::printf("large seed: clearing the search (a reload) shown after %lld ms\n", (long long)cleared);

    window->resize(900, 700);
    failures += !shoot(out + QStringLiteral("/hierarchy-large-900x700.png"));
    return failures == 0 ? 0 : 1;
}
