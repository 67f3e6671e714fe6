// lookup_pictures <out dir>: pictures of the pools, vehicle-types and case-types screens and of
// an open dialog, at 1400x900 and 900x700, against the sandbox (run under Xvfb).
#include "lookup_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// A QML plugin linked statically is registered only if the program refers to it, which this macro
// does; without it the engine may not find the module's types at run time.
Q_IMPORT_QML_PLUGIN(VantrelPlugin)

using frame::shoot;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lookup_pictures"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    lookups::Window w;
    if (!w.start())
        return 1;
    // A failed screen or picture is counted and the run goes on, so one failure does not cost the
    // remaining pictures. At the end the count becomes 0 or 1, as a Unix exit status keeps just
    // its low eight bits.
    int failures = 0;
    for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        w.window->resize(size);
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        const struct {
            const char *route, *cubit, *name;
        } screens[] = {{"/pools", "poolsCubit", "pools"},
                       {"/vehicletypes", "vehicleTypesCubit", "vehicletypes"},
                       {"/casetypes", "caseTypesCubit", "casetypes"}};
        for (const auto &s : screens) {
            if (!w.open(QString::fromLatin1(s.route), QString::fromLatin1(s.cubit))) {
                ++failures;
                continue;
            }
            failures += !shoot(w.window, out + QLatin1Char('/') + QString::fromLatin1(s.name) + suffix);
        }
        // The case-type dialog in update mode over its screen.
        if (QQuickItem *table = w.item(QStringLiteral("caseTypesTable"))) {
            // This relies on the loop above having ended on the case types, whose table is still
            // on the screen. The point is 81 below the table's top, 24 into the first row.
            const QPointF cell = table->mapToScene(QPointF(60, 56 + 1 + 24));
            QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, cell.toPoint());
            failures += !shoot(w.window, out + QStringLiteral("/casetype-dialog") + suffix);
            QTest::keyClick(w.window, Qt::Key_Escape);
            // Gives the closed dialog time to leave the screen, so that it does not show in the
            // next picture.
            QTest::qWait(400);
        } else {
            ++failures;
        }
        // The pool dialog in create mode and the filter sheet.
        if (w.open(QStringLiteral("/pools"), QStringLiteral("poolsCubit"))) {
            frame::click(w.item(QStringLiteral("newPoolButton")));
            failures += !shoot(w.window, out + QStringLiteral("/pool-dialog") + suffix);
            QTest::keyClick(w.window, Qt::Key_Escape);
            QTest::qWait(400);
            frame::click(w.item(QStringLiteral("poolsFilterButton")));
            failures += !shoot(w.window, out + QStringLiteral("/pools-filter") + suffix);
            QTest::keyClick(w.window, Qt::Key_Escape);
            QTest::qWait(400);
        }
        // Each size starts from the home screen, so the next pass opens its screens anew.
        w.navigate(QStringLiteral("/home"));
    }
    return failures == 0 ? 0 : 1;
}
