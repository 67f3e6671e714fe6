// board_pictures <out dir>: pictures of the dashboard and the vehicle status board in the real
// window against the sandbox (run under Xvfb), at 1400x900, 900x700 and 800x600, and the board's
// filter sheet, also in a window 480 high.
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
    const QList<QSize> sizes{{1400, 900}, {900, 700}, {800, 600}};
    const auto name = [](const QString &what, QSize size) {
        return QStringLiteral("/%1-%2x%3.png").arg(what).arg(size.width()).arg(size.height());
    };
    for (const QSize size : sizes) {
        w.window->resize(size);
        failures += !w.shoot(out + name(QStringLiteral("dashboard"), size));
    }
    failures += !w.go(QStringLiteral("/vehiclestatus")) || !boardShown();
    for (const QSize size : sizes) {
        w.window->resize(size);
        failures += !w.shoot(out + name(QStringLiteral("board"), size));
    }
    for (const QSize size : {QSize(1400, 900), QSize(900, 480)}) {
        w.window->resize(size);
        QTest::qWait(300);
        frame::click(w.item(QStringLiteral("filterButton")));
        failures += !w.shoot(out + name(QStringLiteral("board-filter"), size));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTest::qWait(500);
    }
    return failures == 0 ? 0 : 1;
}
