// board_pictures <out dir>: pictures of the dashboard and the vehicle status board in the real
// window against the sandbox (run under Xvfb), at 1400x900 and 800x700, and the board's filter
// sheet.
#include "app_frame/app_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VantrelPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("board_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    frame::AppWindow w;
    if (!w.start())
        return 1;
    const auto boardShown = [&] {
        return vtl::test::waitFor([&] { return frame::showing(w.item(QStringLiteral("boardPanel"))); }, 5000);
    };

    int failures = 0;
    failures += !w.shoot(out + QStringLiteral("/dashboard-1400x900.png"));
    w.window->resize(800, 700);
    failures += !w.shoot(out + QStringLiteral("/dashboard-800x700.png"));

    w.window->resize(1400, 900);
    failures += !w.go(QStringLiteral("/vehiclestatus")) || !boardShown()
                || !w.shoot(out + QStringLiteral("/board-1400x900.png"));
    frame::click(w.item(QStringLiteral("filterButton")));
    failures += !w.shoot(out + QStringLiteral("/board-filter-1400x900.png"));
    QTest::keyClick(w.window, Qt::Key_Escape);
    QTest::qWait(500);
    w.window->resize(800, 700);
    failures += !w.shoot(out + QStringLiteral("/board-800x700.png"));
    return failures == 0 ? 0 : 1;
}
