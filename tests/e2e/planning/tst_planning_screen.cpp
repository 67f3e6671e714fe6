// The planning screen in the real window against the sandbox: the seeded bookings, cases and
// reports in their rows, the arrows without a request, the search and the filter. With
// "--pictures DIR" it takes the screen's pictures instead (run under Xvfb).
#include "../lookup_screens/lookup_window.h"

#include "models/vehicle.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

QQuickItem *chartBody(lookups::Window &w) { return w.item(QStringLiteral("ganttBody")); }

int fleetGets(lookups::Window &w)
{
    int n = 0;
    for (const auto &e : w.sandbox->journal(QStringLiteral("fleet")))
        n += e.method == QLatin1String("GET") ? 1 : 0;
    return n;
}

// A loaded state's chart with its rows, as wide as the window's page.
bool chartShown(lookups::Window &w)
{
    QQuickItem *body = chartBody(w);
    return body && body->property("ready").toBool() && body->property("rowCount").toInt() > 0
        && body->width() > 0;
}

bool openPlanning(lookups::Window &w)
{
    w.navigate(QStringLiteral("/vehicles"));
    return vtl::test::waitFor([&] { return chartShown(w); }, 30000);
}

// The filter sheet, once it has slid in to the window's right edge: the group of that title.
QQuickItem *openFilterSheet(lookups::Window &w, const QString &group)
{
    frame::click(w.item(QStringLiteral("filterButton")));
    QQuickItem *found = nullptr;
    const qreal rightEdge = w.window->width() - 300;
    vtl::test::waitFor([&] {
        found = w.item(QStringLiteral("filterGroup_") + group);
        return found && std::abs(found->mapToScene(QPointF(0, 0)).x() - (rightEdge + 16)) < 1;
    }, 30000);
    return found;
}

int shownBars(QQuickItem *body)
{
    QVariantList labels;
    QMetaObject::invokeMethod(body, "shownLabels", Q_RETURN_ARG(QVariantList, labels), Q_ARG(QString, QStringLiteral("bar")));
    return int(labels.size());
}

// The first row that shows a record of that kind ("bar", "card", "dot") in the window, else 0.
int firstRowWith(QQuickItem *body, const QString &kind)
{
    qreal best = -1;
    for (int i = 0; i < 2000; ++i) {
        QRectF r;
        QMetaObject::invokeMethod(body, "elementRect", Q_RETURN_ARG(QRectF, r), Q_ARG(QString, kind), Q_ARG(int, i));
        if (!r.isNull() && (best < 0 || r.y() < best))
            best = r.y();
    }
    return best < 0 ? 0 : int(best / 120);
}

// The colour drawn at an empty cell of a row (no record, off the lines), from a picture of the
// window; an invalid colour when the row has no such place in view.
QColor groundOf(QQuickItem *body, const QImage &picture, int row)
{
    const qreal cell = body->property("cellWidth").toReal();
    const qreal y = row * 120 + 60;
    for (qreal x = 12; x < body->width() - 12; x += 7) {
        const qreal inCell = std::fmod(x, cell);
        if (inCell < 3 || inCell > cell - 4)
            continue;
        QVariantMap hit;
        QMetaObject::invokeMethod(body, "elementAt", Q_RETURN_ARG(QVariantMap, hit), Q_ARG(qreal, x), Q_ARG(qreal, y));
        if (!hit.isEmpty())
            continue;
        const QPoint at = body->mapToScene(QPointF(x, y)).toPoint();
        if (QRect(QPoint(0, 0), picture.size()).contains(at))
            return picture.pixelColor(at);
    }
    return {};
}

// The first chip of a filter group.
QQuickItem *firstChip(QQuickItem *group)
{
    QQuickItem *chip = nullptr;
    frame::visit(group, [&](QObject *node) {
        auto *item = qobject_cast<QQuickItem *>(node);
        if (item && item->property("checkable").toBool()) {
            chip = item;
            return true;
        }
        return false;
    });
    return chip;
}

// One frame drawn after everything asked for so far.
bool frameDrawn(QQuickWindow *window)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(30000);
}

// Where the chart stands: {id, offset} of its first row in view.
QVariantMap placeOf(lookups::Window &w)
{
    QVariant place;
    QMetaObject::invokeMethod(w.item(QStringLiteral("ganttChart")), "place", Q_RETURN_ARG(QVariant, place));
    return place.toMap();
}

// A mileage report made for a row's vehicle through the dialog of its heading; true once the
// chart is drawn again after the reload.
bool addReportFromRow(lookups::Window &w, int row)
{
    QPointer<QQuickItem> before = w.item(QStringLiteral("ganttChart"));
    // The dialog of an earlier change is gone first.
    if (!vtl::test::waitFor([&] { return !w.item(QStringLiteral("mileageReportDialog")); }, 15000))
        return false;
    QQuickItem *heading = w.item(QStringLiteral("rowHeading") + QString::number(row));
    if (!heading || !frame::showing(heading)) {
        qWarning("no heading of row %d in view", row);
        return false;
    }
    QQuickItem *dialog = nullptr;
    auto dialogShown = [&] {
        dialog = w.item(QStringLiteral("mileageReportDialog"));
        return dialog && frame::showing(dialog) && frame::item(dialog, QStringLiteral("measuringUnitField"));
    };
    // On a loaded machine the first click can come before the window takes it: once more.
    bool opened = false;
    for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
        frame::click(frame::item(heading, QStringLiteral("createMileageReportButton")));
        opened = vtl::test::waitFor(dialogShown, 10000);
    }
    if (!opened) {
        qWarning("no report dialog after the click on row %d", row);
        return false;
    }
    frame::typeInto(frame::item(dialog, QStringLiteral("commentField")), QStringLiteral("Kept in place"));
    frame::typeInto(frame::item(dialog, QStringLiteral("mileageField")), QStringLiteral("4200"));
    frame::typeInto(frame::item(dialog, QStringLiteral("measuringUnitField")), QStringLiteral("km"));
    QTest::keyClick(w.window, Qt::Key_Return);
    return vtl::test::waitFor([&] { return !before && chartShown(w) && frameDrawn(w.window); }, 30000);
}

QStringList rowIds(lookups::Window &w)
{
    QStringList ids;
    QQuickItem *body = chartBody(w);
    for (int row = 0; row < body->property("rowCount").toInt(); ++row) {
        QString id;
        QMetaObject::invokeMethod(body, "itemIdAt", Q_RETURN_ARG(QString, id), Q_ARG(int, row));
        ids.append(id);
    }
    return ids;
}

bool save(QQuickWindow *window, const QString &file)
{
    const bool ok = frameDrawn(window) && window->grabWindow().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// The chart with seeded data and a selection of three cells in the first row, then the open
// filter sheet, at both sizes.
int shoot(const QString &dir)
{
    QDir().mkpath(dir);
    lookups::Window w;
    if (!w.start(QStringLiteral("normal"), QSize(1400, 900))) {
        std::printf("the window did not start\n");
        return 1;
    }
    int failures = 0;
    for (const QSize size : {QSize(1400, 900), QSize(900, 700)}) {
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        w.navigate(QStringLiteral("/home"));
        w.window->resize(size);
        if (!vtl::test::waitFor([&] { return w.window->size() == size && w.path() == QLatin1String("/home"); }, 30000)
            || !openPlanning(w)) {
            std::printf("the chart did not show at %s\n", qPrintable(tag));
            ++failures;
            continue;
        }
        QQuickItem *body = chartBody(w);
        const qreal cw = body->property("cellWidth").toReal();
        const QPointF a = body->mapToScene(QPointF(cw * 1.5, 60));
        const QPointF b = body->mapToScene(QPointF(cw * 3.5, 60));
        QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier, a.toPoint());
        QTest::mouseMove(w.window, b.toPoint());
        if (!vtl::test::waitFor([&] { return body->property("selectedCells").toList().size() == 3; }, 30000)) {
            std::printf("the selection did not grow to three cells at %s\n", qPrintable(tag));
            ++failures;
        }
        failures += !save(w.window, dir + QStringLiteral("/planning-") + tag + QStringLiteral(".png"));

        // A day back (today's and yesterday's readings in the window), scrolled down to the first
        // row with a reading, which then tops the view.
        const QDateTime start = body->property("startDate").toDateTime();
        frame::click(w.item(QStringLiteral("leftArrow")));
        if (!vtl::test::waitFor([&] { return body->property("startDate").toDateTime() < start; }, 30000))
            ++failures;
        // The pointer leaves the chart first: a hover while the run is picked would change it.
        QTest::mouseMove(w.window, QPoint(size.width() / 2, 40));
        const int readingRow = firstRowWith(body, QStringLiteral("dot"));
        QObject *flick = w.item(QStringLiteral("ganttFlickable"));
        flick->setProperty("contentY", 10 + 120 + readingRow * 120.0);
        if (!vtl::test::waitFor([&] { return body->property("firstRowInView").toInt() == readingRow; }, 30000)) {
            std::printf("the chart did not scroll to row %d at %s\n", readingRow, qPrintable(tag));
            ++failures;
        }
        failures += !save(w.window, dir + QStringLiteral("/planning-rows-") + tag + QStringLiteral(".png"));
        flick->setProperty("contentY", 0);
        frame::click(w.item(QStringLiteral("rightArrow")));

        // Leaves the selection as it is: the sheet opens over it.
        QQuickItem *pools = openFilterSheet(w, QStringLiteral("Pool"));
        QQuickItem *chip = pools ? firstChip(pools) : nullptr;
        if (!chip) {
            std::printf("the filter sheet did not open at %s\n", qPrintable(tag));
            ++failures;
            continue;
        }
        frame::click(chip); // one chip switched on
        if (!vtl::test::waitFor([&] { return chip->property("checked").toBool(); }, 30000))
            ++failures;
        failures += !save(w.window, dir + QStringLiteral("/planning-filter-") + tag + QStringLiteral(".png"));
        QTest::keyClick(w.window, Qt::Key_Escape);
        vtl::test::waitFor([&] { return !w.item(QStringLiteral("filterGroup_Pool")); }, 30000);
    }
    return failures == 0 ? 0 : 1;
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
        // The rows are banded on the chart's card: the first has the card's colour (as under the
        // title), the next a darker one, and neither shows the window through.
        QVERIFY(frameDrawn(w.window));
        const QImage picture = w.window->grabWindow();
        QQuickItem *box = w.item(QStringLiteral("ganttBox"));
        const QColor card = picture.pixelColor(box->mapToScene(QPointF(box->width() / 2, 8)).toPoint());
        const QColor window = picture.pixelColor(box->mapToScene(QPointF(box->width() / 2, -5)).toPoint());
        QVERIFY(card != window);
        QCOMPARE(groundOf(body, picture, 0), card);
        const QColor odd = groundOf(body, picture, 1);
        QVERIFY(odd.isValid() && odd != card && odd != window);
        // The screen's holders share one tenant lookup.
        QCOMPARE(w.sandbox->requestLines(QStringLiteral("core")), QStringList{QStringLiteral("GET /Tenants")});

        const int before = fleetGets(w);
        const QDateTime start = body->property("startDate").toDateTime();
        frame::click(w.item(QStringLiteral("rightArrow")));
        QTRY_COMPARE_WITH_TIMEOUT(body->property("startDate").toDateTime(), start.addSecs(24 * 3600), 30000);
        frame::click(w.item(QStringLiteral("leftArrow")));
        QTRY_COMPARE_WITH_TIMEOUT(body->property("startDate").toDateTime(), start, 30000);
        QCOMPARE(fleetGets(w), before);
    }

    void searchAndFilterShowTheirRows()
    {
        QVERIFY(openPlanning(w));
        QObject *search = w.object(QStringLiteral("generalSearchCubit"));
        QVERIFY(search);
        QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QStringLiteral("Tesla")));
        QVERIFY(vtl::test::waitFor([&] { return chartShown(w) && chartBody(w)->property("rowCount").toInt() < 60; },
                                   30000));
        QQuickItem *body = chartBody(w);
        QVariant first;
        QMetaObject::invokeMethod(body, "itemAt", Q_RETURN_ARG(QVariant, first), Q_ARG(int, 0));
        QVERIFY(first.value<Vehicle>().displayName().value_or(QString()).contains(QStringLiteral("Tesla")));
        QVERIFY(shownBars(body) > 0);

        // Clearing the text shows everything again.
        QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QString()));
        QVERIFY(vtl::test::waitFor([&] { return chartShown(w) && chartBody(w)->property("rowCount").toInt() == 60; },
                                   30000));

        // A pool chip and the sheet's button: that pool's vehicles, with their bookings.
        QObject *screen = w.object(QStringLiteral("ganttChartCarCubit"))->parent();
        QVERIFY(screen);
        QQuickItem *group = openFilterSheet(w, QStringLiteral("Pool"));
        QVERIFY(group);
        QQuickItem *chip = firstChip(group);
        QVERIFY(chip);
        frame::click(chip);
        w.sandbox->clearJournal();
        frame::click(w.item(QStringLiteral("filterApplyButton")));
        QVERIFY(vtl::test::waitFor([&] { return chartShown(w) && chartBody(w)->property("rowCount").toInt() < 60; },
                                   30000));
        const auto sent = w.sandbox->journal(QStringLiteral("fleet"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).target.startsWith(QLatin1String("/Vehicles?Filter=PoolId%28%3D%29")));
        QVERIFY(shownBars(chartBody(w)) > 0);
    }

    // A change reloads the chart and draws it again with the same vehicle first in view, scrolled
    // by the same amount, and with the search that was applied applied again.
    void aChangeKeepsThePlaceAndTheSearch()
    {
        // A new screen: no filter left from before.
        w.navigate(QStringLiteral("/home"));
        QVERIFY(vtl::test::waitFor([&] { return !chartBody(w); }, 30000));
        QVERIFY(openPlanning(w));
        QCOMPARE(chartBody(w)->property("rowCount").toInt(), 60);
        QQuickItem *flick = w.item(QStringLiteral("ganttFlickable"));
        flick->setProperty("contentY", 130 + 7 * 120 + 45);
        QVERIFY(frameDrawn(w.window));
        const QVariantMap before = placeOf(w);
        QCOMPARE(before.value(QStringLiteral("offset")).toReal(), 45.0);
        w.sandbox->clearJournal();
        QVERIFY(addReportFromRow(w, 8));
        int posts = 0;
        for (const auto &e : w.sandbox->journal(QStringLiteral("fleet")))
            posts += e.method == QLatin1String("POST") && e.target.startsWith(QLatin1String("/MileageReports")) ? 1 : 0;
        QCOMPARE(posts, 1);
        QCOMPARE(placeOf(w), before);
        QVERIFY(w.item(QStringLiteral("rowHeading8")));
        QCOMPARE(w.item(QStringLiteral("rowHeading7"))->mapToScene(QPointF(0, 0)).y(),
                 chartBody(w)->mapToScene(QPointF(0, 7 * 120)).y());

        QObject *search = w.object(QStringLiteral("generalSearchCubit"));
        QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QStringLiteral("Tesla")));
        QVERIFY(vtl::test::waitFor([&] { return chartShown(w) && chartBody(w)->property("rowCount").toInt() < 60; },
                                   30000));
        const QStringList found = rowIds(w);
        QVERIFY(addReportFromRow(w, 0));
        QCOMPARE(rowIds(w), found);
        QVariant first;
        QMetaObject::invokeMethod(chartBody(w), "itemAt", Q_RETURN_ARG(QVariant, first), Q_ARG(int, 0));
        QVERIFY(first.value<Vehicle>().displayName().value_or(QString()).contains(QStringLiteral("Tesla")));

        // Cleared, the search gives way to everything again.
        QMetaObject::invokeMethod(search, "notifySearch", Q_ARG(QString, QString()));
        QVERIFY(vtl::test::waitFor([&] { return chartShown(w) && chartBody(w)->property("rowCount").toInt() == 60; },
                                   30000));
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
