// The planning screen in the real window against the sandbox: the seeded bookings, cases and
// reports in their rows, the arrows without a request, the search and the filter. With
// "--pictures DIR" it takes the screen's pictures instead (run under Xvfb).
#include "../lookup_screens/lookup_window.h"

#include "models/vehicle.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace {

QQuickItem *chartBody(lookups::Window &w) { return w.item(QStringLiteral("ganttBody")); }

int fleetGets(lookups::Window &w)
{
    int n = 0;
    for (const auto &e : w.sandbox->journal(QStringLiteral("fleet")))
        n += e.method == QLatin1String("GET") ? 1 : 0;
    return n;
}

bool openPlanning(lookups::Window &w)
{
    w.navigate(QStringLiteral("/vehicles"));
    return vtl::test::waitFor([&] {
        QQuickItem *body = chartBody(w);
        return body && body->property("ready").toBool() && body->property("rowCount").toInt() > 0;
    }, 20000);
}

int shownBars(QQuickItem *body)
{
    QVariantList labels;
    QMetaObject::invokeMethod(body, "shownLabels", Q_RETURN_ARG(QVariantList, labels), Q_ARG(QString, QStringLiteral("bar")));
    return int(labels.size());
}

int shoot(const QString &dir)
{
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        lookups::Window w;
        if (!w.start(QStringLiteral("normal"), size) || !openPlanning(w))
            return 1;
        QTest::qWait(800);
        QQuickItem *body = chartBody(w);
        const qreal cw = body->property("cellWidth").toReal();
        const QPointF a = body->mapToScene(QPointF(cw * 1.5, 120 + 8));
        const QPointF b = body->mapToScene(QPointF(cw * 3.5, 120 + 8));
        QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier, a.toPoint());
        QTest::mouseMove(w.window, b.toPoint());
        QTest::qWait(300);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        w.window->grabWindow().save(dir + QStringLiteral("/planning-") + tag + QStringLiteral(".png"));
        frame::click(w.item(QStringLiteral("filterButton")));
        QTest::qWait(900);
        w.window->grabWindow().save(dir + QStringLiteral("/planning-filter-") + tag + QStringLiteral(".png"));
    }
    return 0;
}

} // namespace

class TestPlanningScreen : public QObject {
    Q_OBJECT
    lookups::Window w;

private slots:
    void initTestCase() { QVERIFY(w.start()); }

    void showsTheSeededFleetAndMovesWithoutARequest()
    {
        w.sandbox->clearJournal();
        QVERIFY(openPlanning(w));
        QQuickItem *body = chartBody(w);
        QObject *cubit = w.object(QStringLiteral("ganttChartCarCubit"));
        QCOMPARE(body->property("rowCount").toInt(), cubit->property("vehicleCount").toInt());
        QCOMPARE(body->property("rowCount").toInt(), 60);
        QVERIFY(shownBars(body) > 0); // the seeded bookings around now, in the rows in view
        QVERIFY(w.item(QStringLiteral("rowHeading0")));

        const int before = fleetGets(w);
        const QDateTime start = body->property("startDate").toDateTime();
        frame::click(w.item(QStringLiteral("rightArrow")));
        QTRY_COMPARE(body->property("startDate").toDateTime(), start.addSecs(24 * 3600));
        frame::click(w.item(QStringLiteral("leftArrow")));
        QTRY_COMPARE(body->property("startDate").toDateTime(), start);
        QTest::qWait(200);
        QCOMPARE(fleetGets(w), before);
    }

    void searchAndFilterShowTheirRows()
    {
        QVERIFY(openPlanning(w));
        QObject *search = w.object(QStringLiteral("generalSearchCubit"));
        QVERIFY(search);
        QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QStringLiteral("Tesla")));
        QVERIFY(vtl::test::waitFor([&] {
            QQuickItem *body = chartBody(w);
            return body && body->property("ready").toBool() && body->property("rowCount").toInt() > 0
                && body->property("rowCount").toInt() < 60;
        }));
        QQuickItem *body = chartBody(w);
        QVariant first;
        QMetaObject::invokeMethod(body, "itemAt", Q_RETURN_ARG(QVariant, first), Q_ARG(int, 0));
        QVERIFY(first.value<Vehicle>().displayName().value_or(QString()).contains(QStringLiteral("Tesla")));
        QVERIFY(shownBars(body) > 0);

        // Clearing the text shows everything again.
        QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QString()));
        QVERIFY(vtl::test::waitFor([&] {
            QQuickItem *b = chartBody(w);
            return b && b->property("ready").toBool() && b->property("rowCount").toInt() == 60;
        }));

        // A pool chip and the sheet's button: that pool's vehicles, with their bookings.
        QObject *screen = w.object(QStringLiteral("ganttChartCarCubit"))->parent();
        QVERIFY(screen);
        frame::click(w.item(QStringLiteral("filterButton")));
        QTest::qWait(500);
        QQuickItem *group = w.item(QStringLiteral("filterGroup_Pool"));
        QVERIFY(group);
        QQuickItem *chip = nullptr;
        frame::visit(group, [&](QObject *node) {
            auto *item = qobject_cast<QQuickItem *>(node);
            if (item && item->property("checkable").toBool()) {
                chip = item;
                return true;
            }
            return false;
        });
        QVERIFY(chip);
        frame::click(chip);
        w.sandbox->clearJournal();
        frame::click(w.item(QStringLiteral("filterApplyButton")));
        QVERIFY(vtl::test::waitFor([&] {
            QQuickItem *b = chartBody(w);
            return b && b->property("ready").toBool() && b->property("rowCount").toInt() > 0
                && b->property("rowCount").toInt() < 60;
        }));
        const auto sent = w.sandbox->journal(QStringLiteral("fleet"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).target.startsWith(QLatin1String("/Vehicles?Filter=PoolId%28%3D%29")));
        QVERIFY(shownBars(chartBody(w)) > 0);
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tst_planning_screen"));
    if (argc == 3 && QByteArray(argv[1]) == "--pictures")
        return shoot(QString::fromLocal8Bit(argv[2]));
    TestPlanningScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_planning_screen.moc"
