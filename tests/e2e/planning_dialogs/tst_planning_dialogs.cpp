// The planning dialogs in the real window against the sandbox, as a user drives them: a booking
// made from selected cells, changed and deleted from its bar; a case and a mileage report made
// from a row heading's icons, edited from their card and dot, and deleted; the bodies the service
// received; a refused save that keeps the dialog and its values. With "--pictures DIR" it takes
// pictures of each dialog and of both pickers instead (run under Xvfb).
#include "../lookup_screens/lookup_window.h"

#include "models/case_record.h"
#include "models/mileage_report.h"
#include "models/vehicle.h"
#include "models/vehicle_assignment.h"
#include "state/gantt_chart_car_cubit/gantt_chart_car_cubit.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

using vtl::test::JournalEntry;

namespace {

// Looked up by name at each call. A change reloads the chart and replaces its items, so a pointer
// from before a save must not be used after it; fetch the body again instead.
QQuickItem *chartBody(lookups::Window &w) { return w.item(QStringLiteral("ganttBody")); }

// Null while the window has no object of that name, or one of another type. reloaded() tests for
// this; loaded() and its callers dereference the result at once and so need the planning screen to
// be open.
GanttChartCarCubit *planning(lookups::Window &w)
{
    return qobject_cast<GanttChartCarCubit *>(w.object(QStringLiteral("ganttChartCarCubit")));
}

// Needs a body that reports itself ready and has at least one row. A chart loaded with no vehicles
// therefore counts as not shown, and a wait on it runs into its timeout.
bool chartShown(lookups::Window &w)
{
    QQuickItem *body = chartBody(w);
    return body && body->property("ready").toBool() && body->property("rowCount").toInt() > 0;
}

bool openPlanning(lookups::Window &w)
{
    w.navigate(QStringLiteral("/vehicles"));
    return vtl::test::waitFor([&] { return chartShown(w); }, 20000);
}

// Null stands for two cases, no such item and an item that is not showing. waitGone() builds on
// this: a dialog that was destroyed and one that was merely hidden both count as gone.
QQuickItem *shown(lookups::Window &w, const QString &name)
{
    QQuickItem *found = frame::item(w.window, name);
    return frame::showing(found) ? found : nullptr;
}

// Tells only that the item came into view. Callers fetch the pointer afterwards with shown(), so
// they hold the item that exists at that moment and not one from an earlier dialog.
bool waitShown(lookups::Window &w, const QString &name, int ms = 15000)
{
    return vtl::test::waitFor([&] { return shown(w, name) != nullptr; }, ms);
}

bool waitGone(lookups::Window &w, const QString &name)
{
    return vtl::test::waitFor([&] { return !shown(w, name); }, 15000);
}

// Searches below one root, because several names repeat in the window: rows share
// "createCaseButton", and dialogs share "commentField" and "planningConfirmButton". Starting at
// the right heading or dialog picks the right one.
QQuickItem *inside(QQuickItem *root, const QString &name) { return frame::item(root, name); }

// A property of a named object below root, shown or not (empty when there is none).
QVariant valueOf(QQuickItem *root, const QString &name, const char *property)
{
    QObject *found = root ? frame::find(root, name) : nullptr;
    return found ? found->property(property) : QVariant();
}

// Empty both when the dialog reports nothing and when it has no such label, so only a comparison
// with a non-empty text proves that an error was told.
QString errorShown(QQuickItem *dialog)
{
    return valueOf(dialog, QStringLiteral("planningDialogError"), "text").toString();
}

// A JS object held by a QML property, as a map.
QVariantMap mapOf(const QVariant &value)
{
    // An object made in script can reach C++ wrapped in a QJSValue. It is unwrapped to a plain
    // variant first, so that two readings of the chosen option can be compared by their keys and
    // values.
    if (value.canConvert<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// The form in which the tests expect local times in request bodies: milliseconds with three digits
// and no zone mark, so nine in the morning ends in "T09:00:00.000". Times read with "Z" are
// compared through CivilDateTime::toString() instead.
QString wire(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// The fleet requests of one method whose target starts with `prefix`.
QList<JournalEntry> sent(lookups::Window &w, const QString &method, const QString &prefix)
{
    // Reads what the journal holds since it was last cleared, which is why the tests clear it just
    // before the action they count.
    QList<JournalEntry> out;
    for (const JournalEntry &e : w.sandbox->journal(QStringLiteral("fleet"))) {
        // The match is by prefix: "/VehicleCalendar" also takes "/VehicleCalendar/12", while
        // "/Cases" does not take "/CaseTypes". An id at the end is open too, so "/Cases/1" would
        // also take "/Cases/12".
        if (e.method == method && e.target.startsWith(prefix))
            out << e;
    }
    return out;
}

// Builds a piece such as "Name":"Brakes" for a search in the raw body. There is no space after the
// colon, as in the compact JSON that is sent, and nothing is escaped, so the value must hold no
// quotes or backslashes.
QByteArray quoted(const QString &key, const QString &value)
{
    return "\"" + key.toUtf8() + "\":\"" + value.toUtf8() + "\"";
}

// Clicks the element of `kind` at `index` of the chart's lists, at a point where it is on top.
bool clickElement(lookups::Window &w, const QString &kind, int index)
{
    // elementRect answers in the body's own coordinates. The points below stay in that system for
    // the hit test and are mapped to the scene only for the mouse event.
    QQuickItem *body = chartBody(w);
    QRectF rect;
    QMetaObject::invokeMethod(body, "elementRect", Q_RETURN_ARG(QRectF, rect), Q_ARG(QString, kind), Q_ARG(int, index));
    // No rectangle means there is nothing to click at present. The caller gets false and can try
    // another element, as openNearest() does.
    if (rect.isEmpty())
        return false;
    // Bars lie under cards except in their top strip.
    const qreal y = kind == QLatin1String("bar") ? rect.top() + 5 : rect.center().y();
    // Tries the middle first and then moves right in steps of a tenth of the width. For a bar 300
    // wide that starts at 100, the points are 250, 280, 310 and so on, until the hit test names
    // the wanted index.
    for (qreal f = 0.5; f < 1.0; f += 0.1) {
        const QPointF p(rect.left() + rect.width() * f, y);
        QVariantMap hit;
        QMetaObject::invokeMethod(body, "elementAt", Q_RETURN_ARG(QVariantMap, hit), Q_ARG(qreal, p.x()), Q_ARG(qreal, p.y()));
        if (hit.value(QStringLiteral("index")).toInt() == index) {
            // The click goes through the window like a user's, so the chart does its own hit test
            // again. That is why the point was checked with elementAt first: on a covered spot
            // another record's dialog would open.
            QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, body->mapToScene(p).toPoint());
            return true;
        }
    }
    return false;
}

// First match in list order, or -1. The position is the same index that elementRect,
// clickElement() and reveal() take, so the result can be passed straight on. The list pointer is
// dereferenced unchecked and must not be null.
template <typename R, typename F> int indexOf(const std::shared_ptr<const std::vector<R>> &list, F matches)
{
    for (size_t i = 0; i < list->size(); ++i) {
        if (matches((*list)[i]))
            return int(i);
    }
    return -1;
}

// A reference into the state the cubit holds now, with no check on the way. Call it once
// reloaded() is true, and again after a change, because the new lists come with a new state and
// indexes into the old ones no longer apply.
const GanttChartCarLoaded &loaded(lookups::Window &w) { return *planning(w)->as<GanttChartCarLoaded>(); }

// The cubit is tested for null before its state is asked, as it may be missing while the screen is
// built. The data and the drawn chart must both be ready, since the tests go on to use list
// indexes and clicks together.
bool reloaded(lookups::Window &w)
{
    return vtl::test::waitFor([&] { return planning(w) && planning(w)->isLoaded() && chartShown(w); }, 20000);
}

// Returns a copy, so the vehicle's id can still be compared after the chart has been reloaded. If
// the row gives no vehicle, the result is a default-made Vehicle and not an error.
Vehicle vehicleOfRow(lookups::Window &w, int row)
{
    QVariant item;
    QMetaObject::invokeMethod(chartBody(w), "itemAt", Q_RETURN_ARG(QVariant, item), Q_ARG(int, row));
    return item.value<Vehicle>();
}

// Double tap on the first cell, move to the last, tap: the booking dialog for the run.
void selectCells(lookups::Window &w, int row, int firstColumn, int lastColumn)
{
    QQuickItem *body = chartBody(w);
    const qreal cw = body->property("cellWidth").toReal();
    // Rows are 120 high and the pointer aims at their middle: row 0 gives 60, row 2 gives 300.
    // Columns work the same way, so with cells 100 wide the run from column 1 to 3 goes from x 150
    // to x 350.
    const qreal y = row * 120 + 60;
    const QPoint a = body->mapToScene(QPointF(cw * (firstColumn + 0.5), y)).toPoint();
    const QPoint b = body->mapToScene(QPointF(cw * (lastColumn + 0.5), y)).toPoint();
    QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(w.window, b);
    // Lets the chart take the move and grow the selection before the click that ends it.
    QTest::qWait(50);
    // Ends the run at the last cell. When both columns are the same the pointer has not moved, and
    // the run is one cell, which gives a booking that starts and ends at the same time.
    QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, b);
}

// A column of the first row whose cell no record covers; -1 when there is none.
int freeColumn(lookups::Window &w)
{
    QQuickItem *body = chartBody(w);
    const qreal cw = body->property("cellWidth").toReal();
    // One column for each of the seven days in the chart's window.
    for (int column = 0; column < 7; ++column) {
        bool empty = true;
        // Probes twelve points, from 5 down to 115, along the middle line of the cell. The first
        // lies in the top strip where a bar shows even under a card. The y needs no row offset
        // because only the first row is searched.
        for (qreal y = 5; y < 120; y += 10) {
            QVariantMap hit;
            QMetaObject::invokeMethod(body, "elementAt", Q_RETURN_ARG(QVariantMap, hit),
                                      Q_ARG(qreal, cw * (column + 0.5)), Q_ARG(qreal, y));
            empty = empty && hit.isEmpty();
        }
        if (empty)
            return column;
    }
    return -1;
}

// What a script evaluates to in the window's context.
QVariant inWindow(lookups::Window &w, const QString &script)
{
    // Evaluated in the window's context with the window as scope object, so that contentItem and
    // Util in the scripts below are found. A script that fails gives an invalid variant, which
    // reads as 0 or false.
    QQmlExpression expression(qmlContext(w.window), w.window, script);
    return expression.evaluate();
}

// Dialogs and alerts open on the window; whether every one has ended its opening transition.
int openSurfaces(lookups::Window &w) { return inWindow(w, QStringLiteral("Util.openCount")).toInt(); }
// With nothing open the script's every() is true as well, so a caller must first know that its
// dialog is showing.
bool surfacesSettled(lookups::Window &w)
{
    return inWindow(w, QStringLiteral("Util.surfaces(contentItem).every(s => s.opened)")).toBool();
}

// Opens the picker of a date or hour button and answers it with keys.
bool pickWithKeys(lookups::Window &w, QQuickItem *button, const QList<Qt::Key> &keys)
{
    // A missing button is reported as false, so that the test's QVERIFY fails at the step that
    // asked for it.
    if (!button)
        return false;
    // Focused first, the dialog scrolls it into view (as Tab would).
    button->forceActiveFocus();
    // Gives the form time to finish scrolling the button into view before it is clicked.
    QTest::qWait(50);
    frame::click(button);
    // The keys may go out only once the picker is open. Sent earlier they would reach the dialog
    // itself, where Return confirms and Down can change the chosen team.
    if (!vtl::test::waitFor([&] { return button->property("pickerOpen").toBool(); }))
        return false;
    // The list has to end with a key that closes the picker. On a date button Right and Return
    // move the date one day on; on an hour button Up and Return move it one hour on.
    for (Qt::Key key : keys)
        QTest::keyClick(w.window, key);
    return vtl::test::waitFor([&] { return !button->property("pickerOpen").toBool(); });
}

// The time an element of the chart's lists starts at, as the chart draws it.
QDateTime elementTime(lookups::Window &w, const QString &kind, int index)
{
    // A kind other than "bar" and "card" is taken as a mileage report. The index is not checked
    // against the list, so it must come from the same loaded state.
    const GanttChartCarLoaded &data = *planning(w)->as<GanttChartCarLoaded>();
    const CivilDateTime t = kind == QLatin1String("bar") ? (*data.assignments)[size_t(index)].fromTime()
                          : kind == QLatin1String("card") ? (*data.cases)[size_t(index)].startTime()
                                                          : (*data.mileageReports)[size_t(index)].time();
    return t.toShownDateTime();
}

// A tooltip showing `text` (its label is the only visible text of that content).
QQuickItem *toolTipShown(lookups::Window &w, const QString &text)
{
    // Text alone is not enough: a button can carry the same words as its tooltip. So buttons are
    // ruled out, and the parent must be the item a popup puts its content in. Classes are asked
    // for by name because QQuickPopupItem is private to Qt.
    return frame::findItem(w.window->contentItem(), [&](QQuickItem *i) {
        return i->property("text").toString() == text && frame::showing(i) && !i->inherits("QQuickAbstractButton")
               && i->parentItem() && i->parentItem()->inherits("QQuickPopupItem");
    });
}

// Waits for the dialog to close; when it stays, what it says (else the empty text).
QString notClosed(lookups::Window &w, const QString &name, QQuickItem *dialog)
{
    // Closing can destroy the dialog during the wait, so it is held by a QPointer, which turns
    // null then.
    const QPointer<QQuickItem> held(dialog);
    if (waitGone(w, name))
        return QString();
    // Not empty even when the dialog shows no error. A QCOMPARE with the empty text therefore
    // fails for a dialog that stayed and prints its reason in the test's output.
    return QStringLiteral("still open: ") + (held ? errorShown(held) : QString());
}

// Whether an item lies wholly inside the window with a non-zero size.
bool insideWindow(lookups::Window &w, QQuickItem *item)
{
    if (!item || item->width() <= 0 || item->height() <= 0)
        return false;
    // Measured in scene coordinates. Touching the edge still counts as inside: in a window 1400
    // wide, an item at 1300 may be 100 wide but not 101.
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, w.window->width(), w.window->height()).contains(r);
}

// Brings an element into view as a user would: the arrows move the window a day at a time
// until the element lies in it, then its row is scrolled into view.
bool reveal(lookups::Window &w, const QString &kind, int index)
{
    QQuickItem *body = chartBody(w);
    // The time steers the search while the element is outside the window of days and has no usable
    // rectangle. It stays fixed, as moving the window does not change the records.
    const QDateTime at = elementTime(w, kind, index);
    // The chart keeps its place through a reload, so the day arrows may have scrolled away with
    // the header: back to the top first, as a user would.
    QObject *flick = w.object(QStringLiteral("ganttFlickable"));
    flick->setProperty("contentY", 0.0);
    QTest::qWait(30);
    // Step the window towards the element until it lies inside it whole. An element that no
    // window holds whole (it straddles the edge between two) is given up once a window comes
    // round again, whatever the time of day the test runs at.
    QRectF rect;
    // The start of each window already looked at. It is what ends the search for an element that
    // fits in no window.
    QList<QDateTime> seen;
    for (;;) {
        QMetaObject::invokeMethod(body, "elementRect", Q_RETURN_ARG(QRectF, rect), Q_ARG(QString, kind), Q_ARG(int, index));
        // Both ends must lie within the body. An element cut off at one side is not good enough,
        // as clickElement() works from its middle towards its right end.
        if (!rect.isEmpty() && rect.left() >= 0 && rect.right() <= body->width())
            break;
        const QDateTime from = body->property("startDate").toDateTime();
        const QDateTime to = body->property("endDate").toDateTime();
        // An element across an edge makes the search swing: one step right, then one step left to
        // a start already in the list, and it gives up. The bound of forty windows stops a search
        // that keeps going in one direction.
        if (seen.contains(from) || seen.size() >= 40)
            return false;
        seen << from;
        // The middle decides the direction even when the element begins inside the window but is
        // cut off. With a window from day 0 to day 7 the middle is 3.5, so an element at day 9
        // asks for the right arrow and one at day 2 for the left.
        const QDateTime middle = from.addSecs(from.secsTo(to) / 2);
        frame::click(w.item(at < middle ? QStringLiteral("leftArrow") : QStringLiteral("rightArrow")));
        QTest::qWait(30);
    }
    // Scrolls so that a row's height stays free above the element: a top of 600 gives 480. In the
    // first row the difference is negative, and it is held at 0, the start of the content.
    flick->setProperty("contentY", qMax(0.0, rect.top() - 120));
    // The rectangle is asked for again in each round, as scrolling takes effect later. Only the
    // height is checked here, because the loop above has already settled the sideways position.
    return vtl::test::waitFor([&] {
        QMetaObject::invokeMethod(body, "elementRect", Q_RETURN_ARG(QRectF, rect), Q_ARG(QString, kind), Q_ARG(int, index));
        const QPointF p = body->mapToScene(rect.center());
        return !rect.isEmpty() && p.y() > 0 && p.y() < w.window->height();
    });
}

// Of the elements of `kind` that `wanted` accepts, nearest to the window first, opens the first
// that the arrows and the scrolling bring into view and a click reaches (a card may lie under
// another one); -1 when none does.
int openNearest(lookups::Window &w, const QString &kind, const std::function<bool(int)> &wanted)
{
    // The reference and the indexes hold through the whole search: the arrows move the window of
    // days without loading a new state.
    const GanttChartCarLoaded &data = *planning(w)->as<GanttChartCarLoaded>();
    const int count = int(kind == QLatin1String("bar") ? data.assignments->size()
                          : kind == QLatin1String("card") ? data.cases->size() : data.mileageReports->size());
    // Taken once, before the first arrow is clicked. The sort then measures from one fixed point,
    // although reveal() moves the window afterwards.
    const QDateTime from = chartBody(w)->property("startDate").toDateTime();
    QList<int> candidates;
    for (int i = 0; i < count; ++i) {
        if (wanted(i))
            candidates << i;
    }
    // Sorted by distance from the window's start, whichever side it lies on. With elements one day
    // before, three days after and two days before, the order is the first, the third, the second.
    // Near ones need few arrow clicks and are less likely to meet the bound in reveal().
    std::sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        return qAbs(elementTime(w, kind, a).secsTo(from)) < qAbs(elementTime(w, kind, b).secsTo(from));
    });
    // Stops at the first element that could be clicked, so one dialog at most is opened. The
    // caller still has to wait for that dialog.
    for (int i = 0; i < int(candidates.size()); ++i) {
        if (reveal(w, kind, candidates[i]) && clickElement(w, kind, candidates[i]))
            return candidates[i];
    }
    return -1;
}

// Opens a case card ("card") or a report's dot ("dot") of about a week ago, reached with the
// arrows; its index, or -1.
int openWeekOld(lookups::Window &w, const QString &kind)
{
    const QDateTime now = QDateTime::currentDateTime();
    auto weekOld = [&](const CivilDateTime &t) {
        // daysTo counts calendar days and ignores the clock, so the hour at which the test runs
        // does not matter. A record dated seven days back gives 7 and is taken; 5 and 9 are not.
        const qint64 days = t.toShownDateTime().daysTo(now);
        // Records read with "Z" are passed over, so the one opened here has local times.
        return !t.isUtc() && days >= 6 && days <= 8;
    };
    const GanttChartCarLoaded &data = *planning(w)->as<GanttChartCarLoaded>();
    return openNearest(w, kind, [&](int i) {
        return kind == QLatin1String("card") ? weekOld((*data.cases)[size_t(i)].startTime())
                                             : weekOld((*data.mileageReports)[size_t(i)].time());
    });
}

QString hourCaption(const CivilDateTime &t)
{
    // The hour as written in the record, without a shift between zones: 13:05 gives "1:05 PM" and
    // 0:00 gives "12:00 AM". The locale is named so that the machine's own settings cannot change
    // the expected text.
    return QLocale(QStringLiteral("en_US")).toString(QTime(t.hour(), t.minute()), QStringLiteral("h:mm AP"));
}

json::Object fault(const QString &method, const QString &path)
{
    // One refusal, in the form of a problem document whose title the dialogs are expected to show;
    // the tests look for "workshop" in it. It applies a single time, so confirming again without
    // changing anything goes through. A path without an id also meets the request for one record,
    // as the mileage report's PUT shows.
    return json::Object{{QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
                        {QStringLiteral("method"), json::Value(method)},
                        {QStringLiteral("path"), json::Value(path)},
                        {QStringLiteral("status"), json::Value(qint64(400))},
                        {QStringLiteral("content_type"), json::Value(QStringLiteral("application/problem+json"))},
                        {QStringLiteral("json"), json::Value(json::Object{
                             {QStringLiteral("title"), json::Value(QStringLiteral("The vehicle is in the workshop"))},
                             {QStringLiteral("status"), json::Value(qint64(400))}})},
                        {QStringLiteral("times"), json::Value(qint64(1))}};
}

int shoot(const QString &dir, const QList<QSize> &sizes);

} // namespace

// One signed-in window and one sandbox serve all the tests, which Qt Test runs in the order they
// are declared. What one test leaves behind is the next one's start, so tests delete the records
// they make or save seeded ones with their times unchanged. A new test should take dates and
// indexes from the chart and not assume them.
class TestPlanningDialogs : public QObject {
    Q_OBJECT
    lookups::Window w;
    // Made in initTestCase and not with the object, so that capturing begins with the test run.
    // cleanup() reads and empties it after each test.
    std::unique_ptr<vtl::test::LogCapture> log;

private slots:
    // A failure here makes Qt Test skip the tests, so they may rely on a window that has started
    // and a chart that has been drawn.
    void initTestCase()
    {
        log = std::make_unique<vtl::test::LogCapture>();
        QVERIFY(w.start());
        QVERIFY(openPlanning(w));
        // What the start-up printed is the frame's business, not these dialogs'.
        log->clear();
    }

    // A QML warning or script error in any step is a failure.
    void cleanup()
    {
        // A step that failed may have left a dialog open.
        for (int i = 0; i < 3 && shown(w, QStringLiteral("planningCancelButton")); ++i) {
            // Escape closes the topmost surface, and a failed step can leave a delete question
            // above its dialog, so it is sent up to three times. The pause lets one surface close
            // before the next look.
            QTest::keyClick(w.window, Qt::Key_Escape);
            QTest::qWait(400);
        }
        // Finds messages that name a place in a QML file, such as "Dialog.qml:12", and the two
        // script errors by their names. Other log lines are let through.
        static const QRegularExpression qmlProblem(QStringLiteral("\\.qml:\\d+|TypeError|ReferenceError"));
        const QStringList problems = log->lines().filter(qmlProblem);
        // Emptied before the check, because a failing QVERIFY2 returns at once. Lines left in the
        // log would make the next test fail as well.
        log->clear();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The chart keeps its place through the reloads of a change; each test starts at its top.
    void init()
    {
        // Resets the scrolling only. The window of days is not touched here, so a test must read
        // the chart's start date and not expect today's. The test for null covers a chart that is
        // not there after a failed step.
        if (QObject *flick = w.object(QStringLiteral("ganttFlickable")))
            flick->setProperty("contentY", 0.0);
    }

    // Follows one booking through its life. Cells 1 to 3 of the first row stand for the start of
    // the window plus one day up to plus three days, and the expected captions, request bodies and
    // list entries are worked out from that.
    void bookChangeAndDeleteABooking()
    {
        QQuickItem *body = chartBody(w);
        // Read before the selection, as the expected times below are counted from it.
        const QDateTime start = body->property("startDate").toDateTime();
        const Vehicle vehicle = vehicleOfRow(w, 0);
        selectCells(w, 0, 1, 3);
        QVERIFY(waitShown(w, QStringLiteral("assignmentDialog")));
        QQuickItem *dialog = shown(w, QStringLiteral("assignmentDialog"));
        // The drop-down appears once the teams have been fetched. Before that there is no chosen
        // option to read, so the dialog's own appearance is not enough to wait for.
        QVERIFY(waitShown(w, QStringLiteral("teamDropDown")));
        QCOMPARE(valueOf(dialog, QStringLiteral("planningDialogTitle"), "text").toString(),
                 QStringLiteral("New Assignment"));
        // Kept to show later that the refused save left the choice alone, that the request carried
        // it, and that the reopened booking still has it.
        const QVariantMap team = mapOf(dialog->property("selectedOption"));
        QVERIFY(!team.value(QStringLiteral("value")).toString().isEmpty());
        QCOMPARE(valueOf(dialog, QStringLiteral("fromDate"), "caption").toString(),
                 QLocale(QStringLiteral("en_US")).toString(start.addDays(1).date(), QStringLiteral("MMM d")));

        // A refused save keeps the dialog, its choice and times, and says why.
        w.sandbox->addFault(fault(QStringLiteral("POST"), QStringLiteral("/VehicleCalendar")));
        // The refusal was set to apply once, so this first Confirm uses it up and the Return
        // further down reaches the service normally.
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(vtl::test::waitFor([&] {
            return errorShown(dialog).contains(
                QStringLiteral("workshop"));
        }));
        QVERIFY(shown(w, QStringLiteral("assignmentDialog")));
        QCOMPARE(mapOf(dialog->property("selectedOption")), team);
        // The refusal belongs to the dialog: the chart's state must not turn into an error behind
        // it.
        QVERIFY(planning(w)->isLoaded());

        // Enter confirms; the booking is sent once, with the cells' times and the team.
        w.sandbox->clearJournal();
        // Nothing is entered again between the refusal and this key, so the request also proves
        // that the dialog kept its values.
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(waitGone(w, QStringLiteral("assignmentDialog")));
        QVERIFY(reloaded(w));
        const auto posts = sent(w, QStringLiteral("POST"), QStringLiteral("/VehicleCalendar"));
        QCOMPARE(posts.size(), 1);
        const QByteArray created = posts.at(0).body;
        QVERIFY2(created.contains(quoted(QStringLiteral("VehicleId"), vehicle.id())), created);
        QVERIFY2(created.contains(quoted(QStringLiteral("FromTime"), wire(start.addDays(1)))), created);
        // The run ends at column 3, and the booking ends at that column's time, three days after
        // the window's start. It lasts two days, although three cells are selected.
        QVERIFY2(created.contains(quoted(QStringLiteral("ToTime"), wire(start.addDays(3)))), created);
        QVERIFY(created.contains("\"Description\":\"\""));
        QVERIFY(created.contains(quoted(QStringLiteral("AssignedToId"), team.value(QStringLiteral("value")).toString())));
        QVERIFY(created.contains("\"AssigneeType\":2"));
        QVERIFY(created.contains(quoted(QStringLiteral("AssigneeName"), team.value(QStringLiteral("label")).toString())));
        QVERIFY(created.contains("\"TenantId\":\""));

        // The new booking's id is not known yet, so it is found by its vehicle and its start.
        const CivilDateTime from = CivilDateTime::fromQDateTime(start.addDays(1));
        auto ours = [&](const VehicleAssignment &a) { return a.vehicleId() == vehicle.id() && a.fromTime() == from; };
        int index = indexOf(loaded(w).assignments, ours);
        QVERIFY(index >= 0);
        // From here on the booking is looked up by id. Its index can change with a reload, and its
        // team and end are about to change.
        const qint64 id = (*loaded(w).assignments)[size_t(index)].id();

        // Its bar opens it again: another team and an end one hour later.
        QVERIFY(clickElement(w, QStringLiteral("bar"), index));
        QVERIFY(waitShown(w, QStringLiteral("teamDropDown")));
        // Fetched again: the pointer from before belongs to the dialog that has closed.
        dialog = shown(w, QStringLiteral("assignmentDialog"));
        QCOMPARE(valueOf(dialog, QStringLiteral("planningDialogTitle"), "text").toString(),
                 QStringLiteral("Edit Assignment"));
        QCOMPARE(mapOf(dialog->property("selectedOption")), team);
        // The key goes to the team choice without a click on it. There must be at least two teams,
        // or the choice would stay the same and the next check would fail.
        QTest::keyClick(w.window, Qt::Key_Down);
        const QVariantMap otherTeam = mapOf(dialog->property("selectedOption"));
        QVERIFY(otherTeam.value(QStringLiteral("value")) != team.value(QStringLiteral("value")));
        QVERIFY(pickWithKeys(w, inside(dialog, QStringLiteral("toHour")), {Qt::Key_Up, Qt::Key_Return}));
        const QDateTime end = start.addDays(3);
        // The hour turns over without moving the date. With an end at 14:30 the new time is 15:30;
        // with 23:30 it is 00:30 on the same date, because QTime wraps at midnight. That is still
        // after the start, which lies two days earlier.
        const QDateTime newEnd(end.date(), QTime(end.time().hour(), end.time().minute()).addSecs(3600));
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("assignmentDialog")));
        QVERIFY(reloaded(w));
        // The id is part of the target, so a request to create a second booking would not be
        // counted as this change.
        const auto puts = sent(w, QStringLiteral("PUT"), QStringLiteral("/VehicleCalendar/") + QString::number(id));
        QCOMPARE(puts.size(), 1);
        const QByteArray changed = puts.at(0).body;
        QVERIFY2(changed.contains(quoted(QStringLiteral("AssignedToId"), otherTeam.value(QStringLiteral("value")).toString())), changed);
        QVERIFY2(changed.contains(quoted(QStringLiteral("FromTime"), wire(start.addDays(1)))), changed);
        QVERIFY2(changed.contains(quoted(QStringLiteral("ToTime"), wire(QDateTime(end.date(), newEnd.time())))), changed);
        QVERIFY(changed.contains("\"Id\":" + QByteArray::number(id)));
        index = indexOf(loaded(w).assignments, [&](const VehicleAssignment &a) { return a.id() == id; });
        QVERIFY(index >= 0);
        QCOMPARE((*loaded(w).assignments)[size_t(index)].assignedToId(), otherTeam.value(QStringLiteral("value")).toString());

        // Deleted after the question.
        QVERIFY(clickElement(w, QStringLiteral("bar"), index));
        QVERIFY(waitShown(w, QStringLiteral("teamDropDown")));
        dialog = shown(w, QStringLiteral("assignmentDialog"));
        frame::click(inside(dialog, QStringLiteral("planningDeleteButton")));
        QVERIFY(waitShown(w, QStringLiteral("planningDeleteAlert")));
        // Searched from the window's content and not from the dialog, because the question is a
        // surface of its own above it.
        QCOMPARE(valueOf(w.window->contentItem(), QStringLiteral("planningDeleteTitle"), "text").toString(), QStringLiteral("Delete Assignment"));
        w.sandbox->clearJournal();
        frame::click(shown(w, QStringLiteral("alertConfirmButton")));
        // Confirming the question closes both surfaces. The question is checked separately on the
        // next line, as a leftover one would cover the chart.
        QVERIFY(waitGone(w, QStringLiteral("assignmentDialog")));
        QVERIFY(!shown(w, QStringLiteral("planningDeleteAlert")));
        QVERIFY(reloaded(w));
        QCOMPARE(sent(w, QStringLiteral("DELETE"), QStringLiteral("/VehicleCalendar/") + QString::number(id)).size(), 1);
        // The service got the request, and the reloaded chart must have lost the booking too.
        QCOMPARE(indexOf(loaded(w).assignments, [&](const VehicleAssignment &a) { return a.id() == id; }), -1);
    }

    void createEditAndDeleteACase()
    {
        QQuickItem *heading = w.item(QStringLiteral("rowHeading0"));
        QVERIFY(heading);
        const Vehicle vehicle = vehicleOfRow(w, 0);
        frame::click(inside(heading, QStringLiteral("createCaseButton")));
        QVERIFY(waitShown(w, QStringLiteral("caseDialog")));
        // Case types and persons come from different services and may arrive in either order, so
        // both drop-downs are waited for.
        QVERIFY(waitShown(w, QStringLiteral("caseTypeDropDown")));
        QVERIFY(waitShown(w, QStringLiteral("assigneeDropDown")));
        QQuickItem *dialog = shown(w, QStringLiteral("caseDialog"));
        QCOMPARE(valueOf(dialog, QStringLiteral("planningDialogTitle"), "text").toString(), QStringLiteral("New Case"));

        // Checked on Confirm: nothing is sent while a field is refused.
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        // Read at once, without a wait: the form checks its fields before it sends anything, so
        // the reason is there when the click returns.
        QCOMPARE(valueOf(dialog, QStringLiteral("nameField"), "errorText").toString(),
                 QStringLiteral("This field can not be empty"));
        frame::typeInto(inside(dialog, QStringLiteral("nameField")), QStringLiteral("Brakes"));
        frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Squeaks"));
        frame::typeInto(inside(dialog, QStringLiteral("descriptionField")), QStringLiteral("Front pads worn"));
        frame::typeInto(inside(dialog, QStringLiteral("mileageUnitField")), QStringLiteral("km"));
        // Three kinds of text that a plain number parser could let through: "inf" is read as a
        // number but is not finite, 3000000000 lies above the signed 32-bit limit of 2147483647,
        // and "12km" begins with digits.
        for (const QString &refused : {QStringLiteral("inf"), QStringLiteral("3000000000"), QStringLiteral("12km")}) {
            frame::typeInto(inside(dialog, QStringLiteral("mileageField")), refused);
            frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
            QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "errorText").toString(),
                     QStringLiteral("This value should be a number"));
        }
        // A case stores whole units, so 1200.6 is rounded and must reach the service as 1201.
        frame::typeInto(inside(dialog, QStringLiteral("mileageField")), QStringLiteral("1200.6"));
        // An end before the start is refused before anything is sent.
        // (Tomorrow: the card stays inside the chart's seven days.)
        QVERIFY(pickWithKeys(w, inside(dialog, QStringLiteral("fromDate")), {Qt::Key_Right, Qt::Key_Return}));
        // Only the start was moved a day on. The end still stands on the day before it, and that
        // is what the form refuses.
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QCOMPARE(errorShown(dialog),
                 QStringLiteral("The end lies before the start."));
        // The journal was cleared before the first Confirm, so this covers each refused attempt so
        // far: the empty name, the three mileages and the reversed times.
        QVERIFY(sent(w, QStringLiteral("POST"), QStringLiteral("/Cases")).isEmpty());
        // Read from the dialog after the start was moved. The times expected in the request are
        // counted from it.
        const QDateTime startDay = dialog->property("startDate").toDateTime();
        QVERIFY(pickWithKeys(w, inside(dialog, QStringLiteral("toDate")), {Qt::Key_Right, Qt::Key_Return}));
        QVERIFY(pickWithKeys(w, inside(dialog, QStringLiteral("toHour")), {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}));
        // Counted from the first day shown: the start is on day 1, the end on day 1 two hours
        // later, and the expected end on day 2. In the request the expected end is therefore one
        // day after the start.
        QVERIFY(pickWithKeys(w, inside(dialog, QStringLiteral("expectedEndDate")), {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}));
        const QVariant caseType = dialog->property("caseTypeId");
        const QString assignee = dialog->property("assigneeId").toString();
        QVERIFY(!assignee.isEmpty());

        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("caseDialog")));
        QVERIFY(reloaded(w));
        const auto posts = sent(w, QStringLiteral("POST"), QStringLiteral("/Cases"));
        QCOMPARE(posts.size(), 1);
        const QByteArray created = posts.at(0).body;
        // New and changed cases both go to the same address with POST. The Id tells them apart: 0
        // for a new one here, the record's own id in the update below.
        QVERIFY2(created.startsWith("{\"Id\":0,\"TenantId\":\""), created);
        QVERIFY(created.contains(quoted(QStringLiteral("Name"), QStringLiteral("Brakes"))));
        QVERIFY(created.contains(quoted(QStringLiteral("VehicleId"), vehicle.id())));
        QVERIFY(created.contains("\"CaseTypeId\":" + QByteArray::number(caseType.toLongLong())));
        QVERIFY2(created.contains("\"Mileage\":1201"), created);
        QVERIFY(created.contains(quoted(QStringLiteral("MileageUnit"), QStringLiteral("km"))));
        QVERIFY(created.contains(quoted(QStringLiteral("StartTime"), wire(startDay))));
        QVERIFY(created.contains(quoted(QStringLiteral("EndTime"), wire(startDay.addSecs(2 * 3600)))));
        QVERIFY(created.contains(quoted(QStringLiteral("ExpectedEndTime"), wire(startDay.addDays(1)))));
        QVERIFY(created.contains(quoted(QStringLiteral("DetailedDescription"), QStringLiteral("Front pads worn"))));
        QVERIFY(created.contains(quoted(QStringLiteral("AssigneeId"), assignee)));
        QVERIFY(created.contains("\"AssigneeType\":1"));
        QVERIFY(created.contains("\"CaseStatusId\":0"));

        auto ours = [&](const Case &c) { return c.name() == QStringLiteral("Brakes") && c.vehicleId() == vehicle.id(); };
        int index = indexOf(loaded(w).cases, ours);
        QVERIFY(index >= 0);
        const qint64 id = (*loaded(w).cases)[size_t(index)].id();

        // Its card opens it loaded by id; a refused save keeps the dialog and the typed comment.
        QVERIFY(clickElement(w, QStringLiteral("card"), index));
        QVERIFY(waitShown(w, QStringLiteral("caseDialog")));
        dialog = shown(w, QStringLiteral("caseDialog"));
        // The dialog opens before the case has been fetched. Waiting for the name and for
        // canConfirm keeps the next steps from typing into fields that the answer would still
        // fill.
        QVERIFY(vtl::test::waitFor([&] {
            return valueOf(dialog, QStringLiteral("nameField"), "text").toString() == QStringLiteral("Brakes")
                && dialog->property("canConfirm").toBool();
        }));
        QCOMPARE(valueOf(dialog, QStringLiteral("planningDialogTitle"), "text").toString(), QStringLiteral("Edit Case"));
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "text").toString(), QStringLiteral("1201"));
        frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Pads ordered"));
        w.sandbox->addFault(fault(QStringLiteral("POST"), QStringLiteral("/Cases")));
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(vtl::test::waitFor([&] {
            return errorShown(dialog).contains(
                QStringLiteral("workshop"));
        }));
        QVERIFY(shown(w, QStringLiteral("caseDialog")));
        QCOMPARE(valueOf(dialog, QStringLiteral("commentField"), "text").toString(), QStringLiteral("Pads ordered"));
        QVERIFY(planning(w)->isLoaded());
        // Drops the refused POST from the journal, so that the count below is that of the second
        // attempt alone.
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("caseDialog")));
        QVERIFY(reloaded(w));
        const auto updates = sent(w, QStringLiteral("POST"), QStringLiteral("/Cases"));
        QCOMPARE(updates.size(), 1);
        QVERIFY2(updates.at(0).body.startsWith("{\"Id\":" + QByteArray::number(id) + ","), updates.at(0).body);
        QVERIFY(updates.at(0).body.contains(quoted(QStringLiteral("Comment"), QStringLiteral("Pads ordered"))));
        QVERIFY(updates.at(0).body.contains("\"Mileage\":1201"));
        index = indexOf(loaded(w).cases, [&](const Case &c) { return c.id() == id; });
        QVERIFY(index >= 0);
        QCOMPARE((*loaded(w).cases)[size_t(index)].comment().value_or(QString()), QStringLiteral("Pads ordered"));

        // Deleted after the question; its Cancel closes only the question.
        QVERIFY(clickElement(w, QStringLiteral("card"), index));
        QVERIFY(waitShown(w, QStringLiteral("caseDialog")));
        dialog = shown(w, QStringLiteral("caseDialog"));
        // The case is fetched again for this dialog, and the form must have it before its delete
        // button is used.
        QVERIFY(vtl::test::waitFor([&] { return dialog->property("canConfirm").toBool(); }));
        frame::click(inside(dialog, QStringLiteral("planningDeleteButton")));
        QVERIFY(waitShown(w, QStringLiteral("planningDeleteAlert")));
        frame::click(shown(w, QStringLiteral("alertCancelButton")));
        QVERIFY(waitGone(w, QStringLiteral("planningDeleteAlert")));
        // Cancel takes away the question and leaves the dialog, which is then used to ask a second
        // time.
        QVERIFY(shown(w, QStringLiteral("caseDialog")));
        frame::click(inside(dialog, QStringLiteral("planningDeleteButton")));
        QVERIFY(waitShown(w, QStringLiteral("planningDeleteAlert")));
        QCOMPARE(valueOf(w.window->contentItem(), QStringLiteral("planningDeleteTitle"), "text").toString(), QStringLiteral("Delete Case"));
        w.sandbox->clearJournal();
        frame::click(shown(w, QStringLiteral("alertConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("caseDialog")));
        QVERIFY(reloaded(w));
        QCOMPARE(sent(w, QStringLiteral("DELETE"), QStringLiteral("/Cases/") + QString::number(id)).size(), 1);
        QCOMPARE(indexOf(loaded(w).cases, [&](const Case &c) { return c.id() == id; }), -1);
    }

    void createEditAndDeleteAMileageReport()
    {
        QQuickItem *heading = w.item(QStringLiteral("rowHeading0"));
        QVERIFY(heading);
        const Vehicle vehicle = vehicleOfRow(w, 0);
        frame::click(inside(heading, QStringLiteral("createMileageReportButton")));
        QVERIFY(waitShown(w, QStringLiteral("mileageReportDialog")));
        QQuickItem *dialog = shown(w, QStringLiteral("mileageReportDialog"));
        // The first field has the focus as the dialog opens, so a user can type at once. The focus
        // is on the editing control inside the field, hence the way through its "controller"
        // property.
        QVERIFY(valueOf(dialog, QStringLiteral("commentField"), "controller").value<QQuickItem *>()->hasActiveFocus());
        frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Odometer"));
        // "nan" is accepted by common number parsers, so the form has to refuse it by itself.
        frame::typeInto(inside(dialog, QStringLiteral("mileageField")), QStringLiteral("nan"));
        frame::typeInto(inside(dialog, QStringLiteral("measuringUnitField")), QStringLiteral("km"));
        w.sandbox->clearJournal();
        QTest::keyClick(w.window, Qt::Key_Return);
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "errorText").toString(),
                 QStringLiteral("This value should be a number"));
        // Unlike a case's mileage, a reading keeps its fraction and is expected in the request as
        // 15000.5.
        frame::typeInto(inside(dialog, QStringLiteral("mileageField")), QStringLiteral("15000.5"));
        // Taken before Return closes the dialog and its properties go with it. It also serves as
        // the expected time of the later change, which leaves the time alone.
        const QDateTime date = dialog->property("date").toDateTime();
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(waitGone(w, QStringLiteral("mileageReportDialog")));
        QVERIFY(reloaded(w));
        const auto posts = sent(w, QStringLiteral("POST"), QStringLiteral("/MileageReports"));
        QCOMPARE(posts.size(), 1);
        const QByteArray created = posts.at(0).body;
        QVERIFY2(created.startsWith("{\"Id\":0,"), created);
        QVERIFY2(created.contains("\"Value\":15000.5"), created);
        QVERIFY(created.contains(quoted(QStringLiteral("Comment"), QStringLiteral("Odometer"))));
        QVERIFY(created.contains(quoted(QStringLiteral("MeasuringUnit"), QStringLiteral("km"))));
        QVERIFY(created.contains(quoted(QStringLiteral("VehicleId"), vehicle.id())));
        QVERIFY(created.contains(quoted(QStringLiteral("Time"), wire(date))));

        auto ours = [&](const MileageReport &r) { return r.comment() == QStringLiteral("Odometer") && r.vehicleId() == vehicle.id(); };
        int index = indexOf(loaded(w).mileageReports, ours);
        QVERIFY(index >= 0);
        const qint64 id = (*loaded(w).mileageReports)[size_t(index)].id();

        // Its dot opens it; the reading shows in its shortest form.
        QVERIFY(clickElement(w, QStringLiteral("dot"), index));
        QVERIFY(waitShown(w, QStringLiteral("mileageReportDialog")));
        dialog = shown(w, QStringLiteral("mileageReportDialog"));
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "text").toString(), QStringLiteral("15000.5"));
        frame::typeInto(inside(dialog, QStringLiteral("mileageField")), QStringLiteral("16000"));
        // Given without an id, yet meant for the PUT of this one report; the refusal is matched by
        // the beginning of the target.
        w.sandbox->addFault(fault(QStringLiteral("PUT"), QStringLiteral("/MileageReports")));
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(vtl::test::waitFor([&] {
            return errorShown(dialog).contains(
                QStringLiteral("workshop"));
        }));
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "text").toString(), QStringLiteral("16000"));
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("mileageReportDialog")));
        QVERIFY(reloaded(w));
        const auto puts = sent(w, QStringLiteral("PUT"), QStringLiteral("/MileageReports/") + QString::number(id));
        QCOMPARE(puts.size(), 1);
        // A whole number may be written as 16000 or 16000.0. The comma or brace after it is
        // required, so that 160001 does not pass.
        QVERIFY2(QRegularExpression(QStringLiteral("\"Value\":16000(\\.0)?[,}]")).match(QString::fromUtf8(puts.at(0).body)).hasMatch(),
                 puts.at(0).body);
        QVERIFY(puts.at(0).body.contains(quoted(QStringLiteral("Time"), wire(date))));
        index = indexOf(loaded(w).mileageReports, [&](const MileageReport &r) { return r.id() == id; });
        QVERIFY(index >= 0);
        QCOMPARE((*loaded(w).mileageReports)[size_t(index)].value(), 16000.0);

        QVERIFY(clickElement(w, QStringLiteral("dot"), index));
        QVERIFY(waitShown(w, QStringLiteral("mileageReportDialog")));
        dialog = shown(w, QStringLiteral("mileageReportDialog"));
        // A whole reading comes back with ".0" after it, though it was typed without. The earlier
        // 15000.5 already had its fraction and was shown as it was.
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "text").toString(), QStringLiteral("16000.0"));
        frame::click(inside(dialog, QStringLiteral("planningDeleteButton")));
        QVERIFY(waitShown(w, QStringLiteral("planningDeleteAlert")));
        w.sandbox->clearJournal();
        // The question takes Return as its Confirm, so the deletion works from the keyboard too.
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(waitGone(w, QStringLiteral("mileageReportDialog")));
        QVERIFY(reloaded(w));
        QCOMPARE(sent(w, QStringLiteral("DELETE"), QStringLiteral("/MileageReports/") + QString::number(id)).size(), 1);
        QCOMPARE(indexOf(loaded(w).mileageReports, [&](const MileageReport &r) { return r.id() == id; }), -1);
    }

    // A record served with "Z" shows its time as written, and a save that leaves the times alone
    // sends them back as they were read, "Z" included, whatever the local zone.
    void zonedTimesGoBackAsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("booking") << "bar";
        QTest::newRow("case") << "card";
        QTest::newRow("mileage report") << "dot";
    }
    void zonedTimesGoBackAsRead()
    {
        QFETCH(QString, kind);
        QVERIFY(reloaded(w));
        const GanttChartCarLoaded &data = loaded(w);
        // Filled as text before the save. The record itself lies in the state that the reload
        // after the save replaces, so it must not be read again then.
        QList<QByteArray> times;
        QString method, path, dialogName, hourButton;
        // Takes a record whose first time was read with "Z", the nearest one that can be reached.
        // The dialog is already opening when this returns.
        const int index = openNearest(w, kind, [&](int i) {
            return kind == QLatin1String("bar") ? (*data.assignments)[size_t(i)].fromTime().isUtc()
                 : kind == QLatin1String("card") ? (*data.cases)[size_t(i)].startTime().isUtc()
                                                 : (*data.mileageReports)[size_t(i)].time().isUtc();
        });
        QVERIFY(index >= 0);
        if (kind == QLatin1String("bar")) {
            const VehicleAssignment &a = (*data.assignments)[size_t(index)];
            times << quoted(QStringLiteral("FromTime"), a.fromTime().toString()) << quoted(QStringLiteral("ToTime"), a.toTime().toString());
            method = QStringLiteral("PUT");
            path = QStringLiteral("/VehicleCalendar/") + QString::number(a.id());
            dialogName = QStringLiteral("assignmentDialog");
            hourButton = hourCaption(a.fromTime());
        } else if (kind == QLatin1String("card")) {
            const Case &c = (*data.cases)[size_t(index)];
            times << quoted(QStringLiteral("StartTime"), c.startTime().toString())
                  << quoted(QStringLiteral("ExpectedEndTime"), c.expectedEndTime().toString())
                  << quoted(QStringLiteral("EndTime"), c.endTime().toString());
            // An existing case is saved with POST to the plain address, where the two other kinds
            // use PUT with the id.
            method = QStringLiteral("POST");
            path = QStringLiteral("/Cases");
            dialogName = QStringLiteral("caseDialog");
            hourButton = hourCaption(c.startTime());
        } else {
            const MileageReport &r = (*data.mileageReports)[size_t(index)];
            times << quoted(QStringLiteral("Time"), r.time().toString());
            method = QStringLiteral("PUT");
            path = QStringLiteral("/MileageReports/") + QString::number(r.id());
            dialogName = QStringLiteral("mileageReportDialog");
            hourButton = hourCaption(r.time());
        }
        // A check on the test's own data: each of the record's times must end in "Z", not just the
        // one it was chosen by. Otherwise the comparison at the end would not show that the mark
        // is kept.
        for (const QByteArray &t : times)
            QVERIFY2(t.endsWith("Z\""), t.constData());
        QVERIFY(waitShown(w, dialogName));
        QQuickItem *dialog = shown(w, dialogName);
        // An empty hint is awaited as well, as a dialog that still has something to tell may not
        // be ready to save.
        QVERIFY(vtl::test::waitFor([&] { return dialog->property("canConfirm").toBool() && !dialog->property("hint").toString().size(); }));
        const QString hourName = kind == QLatin1String("dot") ? QStringLiteral("dateHour") : QStringLiteral("fromHour");
        // The caption is worked out from the hour in the record, so it would differ if the dialog
        // moved the time into the local zone.
        QCOMPARE(valueOf(dialog, hourName, "caption").toString(), hourButton);
        // Only a text changes (a comment may have been left empty by the service).
        if (kind != QLatin1String("bar"))
            frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Checked"));
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QCOMPARE(notClosed(w, dialogName, dialog), QString());
        QVERIFY(reloaded(w));
        const auto writes = sent(w, method, path);
        QCOMPARE(writes.size(), 1);
        // The exact pieces read before the save must be found in the request, with the same digits
        // and the "Z".
        for (const QByteArray &t : times)
            QVERIFY2(writes.at(0).body.contains(t), writes.at(0).body);
    }

    // Records of about a week ago, reached with the arrows, are changed like any other.
    void weekOldRecordsSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("case") << "card";
        QTest::newRow("mileage report") << "dot";
    }
    void weekOldRecordsSave()
    {
        QFETCH(QString, kind);
        QVERIFY(reloaded(w));
        const GanttChartCarLoaded &data = loaded(w);
        const bool isCase = kind == QLatin1String("card");
        const int index = openWeekOld(w, kind);
        QVERIFY(index >= 0);
        // Kept by value, as the lists are replaced when the save reloads the chart.
        const qint64 id = isCase ? (*data.cases)[size_t(index)].id() : (*data.mileageReports)[size_t(index)].id();
        const QString dialogName = isCase ? QStringLiteral("caseDialog") : QStringLiteral("mileageReportDialog");
        QVERIFY(waitShown(w, dialogName));
        QQuickItem *dialog = shown(w, dialogName);
        QVERIFY(vtl::test::waitFor([&] { return dialog->property("canConfirm").toBool(); }));
        frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Looked at a week later"));
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QCOMPARE(notClosed(w, dialogName, dialog), QString());
        QVERIFY(reloaded(w));
        const auto writes = isCase ? sent(w, QStringLiteral("POST"), QStringLiteral("/Cases"))
                                   : sent(w, QStringLiteral("PUT"), QStringLiteral("/MileageReports/") + QString::number(id));
        QCOMPARE(writes.size(), 1);
        // The comma is part of the match, so that id 12 is not found in 123.
        QVERIFY(writes.at(0).body.contains("\"Id\":" + QByteArray::number(id) + ","));
        QVERIFY(writes.at(0).body.contains(quoted(QStringLiteral("Comment"), QStringLiteral("Looked at a week later"))));
        // A fresh reference to the reloaded state; "data" above still names the one from before
        // the save.
        const GanttChartCarLoaded &after = loaded(w);
        const QString stored = isCase
            ? (*after.cases)[size_t(indexOf(after.cases, [&](const Case &c) { return c.id() == id; }))].comment().value_or(QString())
            : (*after.mileageReports)[size_t(indexOf(after.mileageReports, [&](const MileageReport &r) { return r.id() == id; }))].comment();
        QCOMPARE(stored, QStringLiteral("Looked at a week later"));
    }

    // A field that Confirm refuses (the service leaves many comments empty) is brought into view
    // with its reason, even when the form had been scrolled to the field last changed at its end.
    void aRefusedFieldIsShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lastChanged");
        QTest::newRow("case, its expected end's hour") << "card" << "expectedEndHour";
        QTest::newRow("mileage report, its unit") << "dot" << "measuringUnitField";
    }
    void aRefusedFieldIsShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, lastChanged);
        const QSize before = w.window->size();
        // Runs on every way out, also when a QVERIFY returns early, so the tests after this one
        // get the window back at its usual size.
        auto restore = qScopeGuard([&] { w.window->resize(before); });
        // A low window: the form scrolls.
        w.window->resize(QSize(1400, 560));
        QVERIFY(vtl::test::waitFor([&] { return w.window->height() == 560; }));
        QVERIFY(reloaded(w));
        const bool isCase = kind == QLatin1String("card");
        QVERIFY(openWeekOld(w, kind) >= 0);
        const QString dialogName = isCase ? QStringLiteral("caseDialog") : QStringLiteral("mileageReportDialog");
        QVERIFY(waitShown(w, dialogName));
        QQuickItem *dialog = shown(w, dialogName);
        QVERIFY(vtl::test::waitFor([&] { return dialog->property("canConfirm").toBool(); }));
        QQuickItem *comment = inside(dialog, QStringLiteral("commentField"));
        // Typing an empty text clears the field, which makes it the one that Confirm must refuse
        // whatever the record held.
        frame::typeInto(comment, QString());
        if (isCase)
            QVERIFY(pickWithKeys(w, inside(dialog, lastChanged), {Qt::Key_Down, Qt::Key_Return}));
        else
            frame::typeInto(inside(dialog, lastChanged), QStringLiteral("km"));
        QQuickItem *scroller = inside(dialog, QStringLiteral("planningDialogForm"));
        // Makes sure that the form really scrolls at this height. If everything fitted, the reason
        // would be in view without any scrolling and the test would show nothing.
        QVERIFY(scroller && scroller->property("interactive").toBool());
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QQuickItem *reason = inside(comment, QStringLiteral("fieldError"));
        QVERIFY(reason);
        QCOMPARE(reason->property("text").toString(), QStringLiteral("This field can not be empty"));
        // Wholly inside the form's view and the window, with a size.
        const QRectF seen = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        // Being inside the window is not enough: the form clips its content, so a reason scrolled
        // out of its view could still lie within the window's bounds. The wait allows for the
        // scrolling.
        QVERIFY(vtl::test::waitFor([&] {
            return insideWindow(w, reason)
                && seen.contains(reason->mapRectToScene(QRectF(0, 0, reason->width(), reason->height())));
        }));
        QVERIFY(comment->hasActiveFocus());
        // Time for a request that should not exist to reach the journal, so that the empty list
        // means something.
        QTest::qWait(200);
        QVERIFY(sent(w, isCase ? QStringLiteral("POST") : QStringLiteral("PUT"),
                     isCase ? QStringLiteral("/Cases") : QStringLiteral("/MileageReports")).isEmpty());
        QVERIFY(shown(w, dialogName));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(waitGone(w, dialogName));
    }

    // The case dialog is built from the case's own answer, even when it arrives after the case
    // types and persons: the dropdowns show what Confirm sends.
    void caseDropDownsShowWhatIsSent()
    {
        QVERIFY(reloaded(w));
        const GanttChartCarLoaded &data = loaded(w);
        // The smallest type id found among the cases stands for the first one listed. With types
        // 1, 2 and 3 it is 1, and a case of type 2 or 3 is then wanted. Without cases the start
        // value stays and nothing is found.
        qint64 firstType = std::numeric_limits<qint64>::max();
        for (const Case &c : *data.cases)
            firstType = qMin(firstType, c.caseTypeId());
        // The case's own answer comes late.
        w.sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("fleet")}, {QStringLiteral("method"), QStringLiteral("GET")},
                             {QStringLiteral("path"), QStringLiteral("/Cases/")},
                             {QStringLiteral("delay_ms"), 1500}, {QStringLiteral("times"), 1}});
        // A case of another type than the first listed, so that the first entries would differ.
        const int index = openNearest(w, QStringLiteral("card"), [&](int i) { return (*data.cases)[size_t(i)].caseTypeId() != firstType; });
        QVERIFY(index >= 0);
        // A copy, so the comparisons below do not depend on the state's lists.
        const Case chosen = (*data.cases)[size_t(index)];
        QVERIFY(waitShown(w, QStringLiteral("caseDialog")));
        QQuickItem *dialog = shown(w, QStringLiteral("caseDialog"));
        QVERIFY(vtl::test::waitFor([&] { return dialog->property("canConfirm").toBool() && shown(w, QStringLiteral("assigneeDropDown")); }));
        QQuickItem *caseType = inside(dialog, QStringLiteral("caseTypeDropDown"));
        QQuickItem *assignee = inside(dialog, QStringLiteral("assigneeDropDown"));
        // Had the drop-downs settled on their first entries when the types and persons arrived,
        // the type shown here would differ from the case's own.
        QCOMPARE(caseType->property("selected").toLongLong(), chosen.caseTypeId());
        QCOMPARE(caseType->property("displayText").toString(), chosen.caseTypeName().value_or(QString()));
        QCOMPARE(assignee->property("selected").toString(), chosen.assigneeId().value_or(QString()));
        // The request is compared with what was on screen and not with the record, as that is what
        // the user confirmed.
        const qint64 shownType = caseType->property("selected").toLongLong();
        const QString shownAssignee = assignee->property("selected").toString();
        frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Seen"));
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("caseDialog")));
        const auto posts = sent(w, QStringLiteral("POST"), QStringLiteral("/Cases"));
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts.at(0).body.contains("\"CaseTypeId\":" + QByteArray::number(shownType) + ","),
                 posts.at(0).body);
        QVERIFY2(posts.at(0).body.contains(quoted(QStringLiteral("AssigneeId"), shownAssignee)),
                 posts.at(0).body);
        QVERIFY(reloaded(w));
    }

    // One selected cell gives a booking of no length: refused with its reason, nothing sent.
    void aBookingMustEndAfterItsStart()
    {
        QVERIFY(reloaded(w));
        // The double tap has to start on an empty cell, since on a record it would open that
        // record instead of a selection.
        const int free = freeColumn(w);
        QVERIFY(free >= 0);
        selectCells(w, 0, free, free);
        QVERIFY(waitShown(w, QStringLiteral("teamDropDown")));
        QQuickItem *dialog = shown(w, QStringLiteral("assignmentDialog"));
        // Confirms the starting point: one cell gives the same time twice.
        QCOMPARE(dialog->property("startDate").toDateTime(), dialog->property("endDate").toDateTime());
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QCOMPARE(errorShown(dialog), QStringLiteral("The end must be after the start."));
        QTest::qWait(200);
        QVERIFY(sent(w, QStringLiteral("POST"), QStringLiteral("/VehicleCalendar")).isEmpty());
        QVERIFY(shown(w, QStringLiteral("assignmentDialog")));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(waitGone(w, QStringLiteral("assignmentDialog")));
    }

    // A double click on Confirm, and on the delete question's Confirm, sends one request; while
    // the change is under way the dialog cannot be closed, so it still tells the outcome. A
    // reading needs no 32-bit range.
    void aChangeIsSentOnceAndWaitedFor()
    {
        QVERIFY(reloaded(w));
        const Vehicle vehicle = vehicleOfRow(w, 0);
        frame::click(inside(w.item(QStringLiteral("rowHeading0")), QStringLiteral("createMileageReportButton")));
        QVERIFY(waitShown(w, QStringLiteral("mileageReportDialog")));
        QQuickItem *dialog = shown(w, QStringLiteral("mileageReportDialog"));
        frame::typeInto(inside(dialog, QStringLiteral("commentField")), QStringLiteral("Long haul"));
        // The same number that the case form refuses is accepted here, since a reading is sent as
        // a floating-point value.
        frame::typeInto(inside(dialog, QStringLiteral("mileageField")), QStringLiteral("3000000000"));
        frame::typeInto(inside(dialog, QStringLiteral("measuringUnitField")), QStringLiteral("km"));
        w.sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("fleet")}, {QStringLiteral("method"), QStringLiteral("POST")},
                             {QStringLiteral("path"), QStringLiteral("/MileageReports")},
                             {QStringLiteral("delay_ms"), 1200}, {QStringLiteral("times"), 1}});
        w.sandbox->clearJournal();
        QQuickItem *confirm = inside(dialog, QStringLiteral("planningConfirmButton"));
        // Both clicks are sent at once, before the delayed answer. The second must find the button
        // already disabled, as a second request would create the report twice.
        QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier,
                           confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2)).toPoint());
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "errorText").toString(), QString());
        QVERIFY(!confirm->isEnabled());
        QVERIFY(!inside(dialog, QStringLiteral("planningCancelButton"))->isEnabled());
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTest::qWait(100);
        // Escape has been handled by now while the answer is still held back for 1200 ms, so the
        // dialog must be there. The next line waits for it to close by itself.
        QVERIFY(shown(w, QStringLiteral("mileageReportDialog")));
        QVERIFY(waitGone(w, QStringLiteral("mileageReportDialog")));
        QVERIFY(reloaded(w));
        const auto posts = sent(w, QStringLiteral("POST"), QStringLiteral("/MileageReports"));
        QCOMPARE(posts.size(), 1);
        // The number is parsed and not searched for as text, because the same value may be written
        // in more than one way.
        QCOMPARE(QJsonDocument::fromJson(posts.at(0).body).object().value(QStringLiteral("Value")).toDouble(), 3e9);

        const int index = indexOf(loaded(w).mileageReports, [&](const MileageReport &r) {
            return r.comment() == QStringLiteral("Long haul") && r.vehicleId() == vehicle.id();
        });
        QVERIFY(index >= 0);
        const qint64 id = (*loaded(w).mileageReports)[size_t(index)].id();
        QVERIFY(reveal(w, QStringLiteral("dot"), index));
        QVERIFY(clickElement(w, QStringLiteral("dot"), index));
        QVERIFY(waitShown(w, QStringLiteral("mileageReportDialog")));
        dialog = shown(w, QStringLiteral("mileageReportDialog"));
        QCOMPARE(valueOf(dialog, QStringLiteral("mileageField"), "text").toString(), QStringLiteral("3000000000.0"));
        frame::click(inside(dialog, QStringLiteral("planningDeleteButton")));
        QVERIFY(waitShown(w, QStringLiteral("planningDeleteAlert")));
        // Lets the question finish opening, so that both clicks land on its button.
        QTest::qWait(300);
        w.sandbox->clearJournal();
        QQuickItem *yes = shown(w, QStringLiteral("alertConfirmButton"));
        QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier, yes->mapToScene(QPointF(yes->width() / 2, yes->height() / 2)).toPoint());
        QVERIFY(waitGone(w, QStringLiteral("mileageReportDialog")));
        QVERIFY(reloaded(w));
        // A second DELETE could arrive a little after the first. The wait gives it time to show up
        // before the count.
        QTest::qWait(300);
        // Counted without the id first, so that a deletion of some other report would be noticed
        // too.
        QCOMPARE(sent(w, QStringLiteral("DELETE"), QStringLiteral("/MileageReports/")).size(), 1);
        QCOMPARE(sent(w, QStringLiteral("DELETE"), QStringLiteral("/MileageReports/") + QString::number(id)).size(), 1);
        w.sandbox->clearFaults();
    }

    // A dialog whose change is being sent stays open: Escape and a click beside it do nothing, so
    // that it can still tell the outcome. The change lands, and then the dialog closes. (A record
    // saved as it was: the chart stays as the other tests expect it.)
    void aDialogSendingItsChangeStaysOpen_data()
    {
        QTest::addColumn<QString>("kind"); // the chart element that opens the dialog
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("booking") << "bar" << "assignmentDialog" << "PUT" << "/VehicleCalendar/";
        // Built once the case has been fetched: the surface shows the loader that holds it.
        QTest::newRow("case") << "card" << "caseDialog" << "POST" << "/Cases";
    }
    void aDialogSendingItsChangeStaysOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, dialogName);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QVERIFY(reloaded(w));
        const GanttChartCarLoaded &data = loaded(w);
        // A case the form takes as it stands: its required texts are filled in (some seeded
        // cases have no comment, and which case lies nearest depends on the time of day).
        const auto filled = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
        // A booking needs no such choice, so any that can be reached will do. A case with an empty
        // required text would be refused by the form, and no request would be sent to wait for.
        const int index = openNearest(w, kind, [&](int i) {
            if (kind == u"bar")
                return true;
            const Case &c = (*data.cases)[size_t(i)];
            return filled(c.name()) && filled(c.comment()) && filled(c.detailedDescription())
                && filled(c.mileageUnit()) && c.mileage().has_value();
        });
        QVERIFY(index >= 0);
        const qint64 id = kind == u"bar" ? (*data.assignments)[size_t(index)].id() : (*data.cases)[size_t(index)].id();
        QVERIFY(waitShown(w, dialogName));
        // The dialog may be destroyed once the change has landed, and the lambdas below ask for it
        // repeatedly. The pointer then reads as null.
        const QPointer<QQuickItem> dialog = shown(w, dialogName);
        QVERIFY(dialog);
        // The opening must be over before the surfaces are counted and the keys are sent, as the
        // count is the measure in the checks that follow.
        QVERIFY(vtl::test::waitFor([&] { return dialog->property("canConfirm").toBool() && surfacesSettled(w); }));
        // The number of open surfaces before the change. It must be the same after Escape and
        // after the click outside.
        const int open = openSurfaces(w);

        // The answer comes well after Escape and the click beside the dialog.
        w.sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("fleet")},
                             {QStringLiteral("method"), method},
                             {QStringLiteral("path"), path},
                             {QStringLiteral("delay_ms"), 3000},
                             {QStringLiteral("times"), 1}});
        w.sandbox->clearJournal();
        frame::click(inside(dialog, QStringLiteral("planningConfirmButton")));
        QVERIFY(vtl::test::waitFor([&] { return dialog && dialog->property("busy").toBool(); }));
        // The request is in the journal while its answer is held back for three seconds. What
        // follows up to the closing happens in that time.
        QVERIFY(vtl::test::waitFor([&] { return sent(w, method, path).size() == 1; }));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QCOMPARE(openSurfaces(w), open);
        const QRectF card = dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()));
        // There must be room beside the dialog, or the next click would not fall outside it.
        QVERIFY(card.left() > 10);
        // Halfway between the window's left edge and the dialog, at the dialog's middle height:
        // with its left side at 400 the click is at x 200.
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(card.left() / 2), int(card.center().y())));
        QCOMPARE(openSurfaces(w), open);
        // What the dialog waits on outlives a garbage collection.
        inWindow(w, QStringLiteral("gc()"));
        QVERIFY(dialog && dialog->property("busy").toBool());
        QVERIFY(frame::showing(dialog));
        QVERIFY(insideWindow(w, dialog));
        QVERIFY(frame::showing(inside(dialog, QStringLiteral("planningDialogBusy"))));

        // The change lands, and the dialog closes after it.
        QCOMPARE(notClosed(w, dialogName, dialog), QString());
        QVERIFY(reloaded(w));
        const auto changes = sent(w, method, path);
        QCOMPARE(changes.size(), 1);
        QVERIFY2(changes.at(0).body.contains("\"Id\":" + QByteArray::number(id) + ","), changes.at(0).body);
        // The chart fetched the bookings again after the change, so the dialog's closing went
        // along with a reload.
        QVERIFY(!sent(w, QStringLiteral("GET"), QStringLiteral("/VehicleCalendar")).isEmpty());
    }

    // A tooltip is hidden when its button scrolls out of the chart's view or a dialog covers it.
    void toolTipsLeaveWithTheirButtons()
    {
        QVERIFY(reloaded(w));
        QObject *flick = w.object(QStringLiteral("ganttFlickable"));
        flick->setProperty("contentY", 0);
        QTest::qWait(100);
        QQuickItem *button = inside(w.item(QStringLiteral("rowHeading0")), QStringLiteral("createCaseButton"));
        QVERIFY(button);
        // Reached by Tab (a pointer hovers only where the platform has hover effects).
        button->forceActiveFocus(Qt::TabFocusReason);
        // Without hover effects the tooltip can come from the keyboard focus alone, which is
        // enough for the first half of this test but not for the second.
        const bool hovers = QGuiApplication::styleHints()->useHoverEffects();
        if (hovers)
            QTest::mouseMove(w.window, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QVERIFY(vtl::test::waitFor([&] { return toolTipShown(w, QStringLiteral("Create new Case")); }));
        // Scrolled out of the chart's view, the pointer left where it was.
        flick->setProperty("contentY", 300);
        QVERIFY(vtl::test::waitFor([&] { return !toolTipShown(w, QStringLiteral("Create new Case")); }));
        flick->setProperty("contentY", 0);
        // The pointer is parked in the lower left corner, so that scrolling back does not put a
        // button under it and raise a tooltip again.
        QTest::mouseMove(w.window, QPoint(5, w.window->height() - 5));
        if (!hovers)
            QSKIP("the delete icon's tooltip under its question needs a pointer that hovers (run under xcb)");

        // The booking dialog's delete icon: its tooltip goes when the question opens over it.
        const int index = indexOf(loaded(w).assignments, [](const VehicleAssignment &) { return true; });
        int shownIndex = -1;
        for (int i = index; i < int(loaded(w).assignments->size()) && shownIndex < 0; ++i) {
            QRectF rect;
            QMetaObject::invokeMethod(chartBody(w), "elementRect", Q_RETURN_ARG(QRectF, rect), Q_ARG(QString, QStringLiteral("bar")), Q_ARG(int, i));
            // Takes a bar near the top: with rows 120 high, a lower edge under 500 keeps it to
            // about the first four rows, which need no scrolling.
            if (!rect.isEmpty() && rect.bottom() < 500)
                shownIndex = i;
        }
        QVERIFY(shownIndex >= 0);
        QVERIFY(clickElement(w, QStringLiteral("bar"), shownIndex));
        QVERIFY(waitShown(w, QStringLiteral("teamDropDown")));
        QQuickItem *dialog = shown(w, QStringLiteral("assignmentDialog"));
        QQuickItem *remove = inside(dialog, QStringLiteral("planningDeleteButton"));
        // Worked out once and used for the hover and the click, so the pointer does not move
        // between them. The tooltip can then go only because the question opened.
        const QPoint at = remove->mapToScene(QPointF(remove->width() / 2, remove->height() / 2)).toPoint();
        QTest::mouseMove(w.window, at);
        QVERIFY(vtl::test::waitFor([&] { return toolTipShown(w, QStringLiteral("Delete")); }));
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(waitShown(w, QStringLiteral("planningDeleteAlert")));
        QVERIFY(vtl::test::waitFor([&] { return !toolTipShown(w, QStringLiteral("Delete")); }));
        // Looked at a second time after a pause. The pointer still rests where the delete icon is,
        // and the tooltip must not return under the question.
        QTest::qWait(400);
        QVERIFY(!toolTipShown(w, QStringLiteral("Delete")));
        frame::click(shown(w, QStringLiteral("alertCancelButton")));
        QVERIFY(waitGone(w, QStringLiteral("planningDeleteAlert")));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(waitGone(w, QStringLiteral("assignmentDialog")));
    }

    void vehicleDialogFromTheRowHeadingReloadsAfterASave()
    {
        QQuickItem *heading = w.item(QStringLiteral("rowHeading0"));
        QVERIFY(heading);
        // Cancel: nothing is reloaded.
        frame::click(inside(heading, QStringLiteral("vehicleName")));
        QVERIFY(waitShown(w, QStringLiteral("vehicleConfirmButton")));
        w.sandbox->clearJournal();
        frame::click(shown(w, QStringLiteral("vehicleCancelButton")));
        QVERIFY(waitGone(w, QStringLiteral("vehicleDialog")));
        // Gives a reload that should not happen the time to send its request.
        QTest::qWait(300);
        QVERIFY(sent(w, QStringLiteral("GET"), QStringLiteral("/Vehicles")).isEmpty());

        heading = w.item(QStringLiteral("rowHeading0"));
        frame::click(inside(heading, QStringLiteral("vehicleName")));
        QVERIFY(waitShown(w, QStringLiteral("vehicleConfirmButton")));
        // The button is enabled once the dialog is ready to save; typing before that could be
        // lost.
        QVERIFY(vtl::test::waitFor([&] { return shown(w, QStringLiteral("vehicleConfirmButton"))->isEnabled(); }));
        frame::typeInto(shown(w, QStringLiteral("modelField")), QStringLiteral("Model from the chart"));
        w.sandbox->clearJournal();
        frame::click(shown(w, QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitGone(w, QStringLiteral("vehicleDialog")));
        // The request for the bookings marks the beginning of the reload. Without this wait,
        // reloaded() could be satisfied by the chart as it was before the save.
        QVERIFY(vtl::test::waitFor([&] { return !sent(w, QStringLiteral("GET"), QStringLiteral("/VehicleCalendar")).isEmpty(); }));
        QVERIFY(reloaded(w));
        QCOMPARE(vehicleOfRow(w, 0).model().value_or(QString()), QStringLiteral("Model from the chart"));
    }

    // A dialog whose choices come back empty says so; without a team or a case type nothing can
    // be confirmed, without a person the case can still go (with no assignee).
    void emptyChoicesSayWhatIsMissing_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<bool>("confirmable");
        // An empty hint or an empty text in a row means that this check is left out for it. Both
        // rows that cannot be confirmed have a hint, and the last check of the button relies on
        // that.
        QTest::newRow("no team") << "core" << "/Teams" << "createAssignmentButton" << "assignmentDialog"
                                 << "There is no team to book yet." << QString() << false;
        QTest::newRow("no case type") << "fleet" << "/CaseTypes" << "createCaseButton" << "caseDialog"
                                      << "There is no case type yet." << "No case types" << false;
        QTest::newRow("no person") << "core" << "/Persons" << "createCaseButton" << "caseDialog" << QString()
                                   << "No persons" << true;
    }
    void emptyChoicesSayWhatIsMissing()
    {
        QFETCH(QString, listener);
        QFETCH(QString, path);
        QFETCH(QString, button);
        QFETCH(QString, dialogName);
        QFETCH(QString, hint);
        QFETCH(QString, emptyText);
        QFETCH(bool, confirmable);
        w.sandbox->addFault({{QStringLiteral("listener"), listener}, {QStringLiteral("method"), QStringLiteral("GET")},
                             {QStringLiteral("path"), path}, {QStringLiteral("status"), 200},
                             {QStringLiteral("body"), QStringLiteral("{\"Data\":[]}")},
                             {QStringLiteral("times"), 1}});
        // The answer with the empty list applies once and is already set, so this click must be
        // what asks for the choices.
        frame::click(inside(w.item(QStringLiteral("rowHeading0")), button));
        QVERIFY(waitShown(w, dialogName));
        QQuickItem *dialog = shown(w, dialogName);
        QQuickItem *confirm = inside(dialog, QStringLiteral("planningConfirmButton"));
        QVERIFY(confirm);
        if (!hint.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(dialog->property("hint").toString(), hint, 15000);
        if (!emptyText.isEmpty()) {
            QVERIFY(vtl::test::waitFor([&] {
                return frame::findItem(dialog, [&](QQuickItem *i) { return i->property("text").toString() == emptyText; });
            }));
        }
        // Where confirming is possible the button may take a moment to be enabled. Where it is
        // not, the hint has already arrived, so a disabled button is the lasting state and not
        // just that of loading.
        if (confirmable)
            QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), 15000);
        else
            QVERIFY(!confirm->isEnabled());
        w.sandbox->clearJournal();
        if (!confirmable) {
            QTest::keyClick(w.window, Qt::Key_Return);
            QTest::qWait(200);
            QVERIFY(shown(w, dialogName));
            // The prefix "/" takes in each POST to the fleet service, so Return must have sent
            // nothing of that kind.
            QVERIFY(sent(w, QStringLiteral("POST"), QStringLiteral("/")).isEmpty());
        }
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(waitGone(w, dialogName));
        w.sandbox->clearFaults();
    }

    // Closed before its choices arrive: their late answers find no dialog, and the chart goes on.
    void closedWhileItsChoicesLoad()
    {
        for (const char *path : {"/Teams", "/Persons"})
            w.sandbox->addFault({{QStringLiteral("listener"), QStringLiteral("core")},
                                 {QStringLiteral("method"), QStringLiteral("GET")},
                                 {QStringLiteral("path"), QString::fromLatin1(path)},
                                 {QStringLiteral("delay_ms"), 1500}, {QStringLiteral("times"), 1}});
        // The two dialogs are opened and closed one after the other while the answers are held
        // back. Their Confirm button is waited for, because it shows before the choices are there.
        for (const char *button : {"createAssignmentButton", "createCaseButton"}) {
            frame::click(inside(w.item(QStringLiteral("rowHeading0")), QString::fromLatin1(button)));
            QVERIFY(waitShown(w, QStringLiteral("planningConfirmButton")));
            QTest::keyClick(w.window, Qt::Key_Escape);
            QVERIFY(waitGone(w, QStringLiteral("planningConfirmButton")));
        }
        // Longer than the delay of 1500 ms, so both answers have come by the end, with no dialog
        // to receive them. A script error they caused would be found by cleanup().
        QTest::qWait(2500);
        QVERIFY(planning(w)->isLoaded());
        QVERIFY(w.item(QStringLiteral("rowHeading0")));
        w.sandbox->clearFaults();
    }

    // The vehicle dialog opened from the chart has its own holder: a refused delete closes it and
    // the chart says why, and keeps its rows.
    void refusedVehicleDeleteFromTheChartIsTold()
    {
        const Vehicle vehicle = vehicleOfRow(w, 0);
        frame::click(inside(w.item(QStringLiteral("rowHeading0")), QStringLiteral("vehicleName")));
        QVERIFY(waitShown(w, QStringLiteral("vehicleDeleteButton")));
        QVERIFY(vtl::test::waitFor([&] { return shown(w, QStringLiteral("vehicleConfirmButton"))->isEnabled(); }));
        // Bound to this vehicle's own address, so that requests for other vehicles are not
        // refused.
        json::Object refusal = fault(QStringLiteral("DELETE"), QStringLiteral("/Vehicles/") + vehicle.id());
        w.sandbox->addFault(refusal);
        frame::click(shown(w, QStringLiteral("vehicleDeleteButton")));
        QVERIFY(vtl::test::waitFor([&] { return frame::confirmAlert(w.window) != nullptr; }));
        QTest::qWait(300);
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(waitGone(w, QStringLiteral("vehicleDialog")));
        QQuickItem *message = nullptr;
        // The bar may exist before it has anything to say, so it must be visible and have a text
        // before the text is compared.
        QVERIFY(vtl::test::waitFor([&] {
            message = w.item(QStringLiteral("snackBarText"));
            return message && message->isVisible() && !message->property("text").toString().isEmpty();
        }));
        QVERIFY2(message->property("text").toString().contains(QStringLiteral("The vehicle is in the workshop")),
                 qPrintable(message->property("text").toString()));
        // Seen: the bar and its text lie inside the window with a size.
        QVERIFY(insideWindow(w, w.item(QStringLiteral("planningSnackBar"))));
        QVERIFY(insideWindow(w, message));
        // The same vehicle is still in the first row: the refusal was told without the chart
        // losing its data.
        QCOMPARE(vehicleOfRow(w, 0).id(), vehicle.id());
    }
};

namespace {

// The result is the program's exit code and tells where it stopped: 1 for the start, 5 for a size
// the window did not take, and 2, 3 and 4 for the booking, case and report dialogs. 0 means that
// it came to the end.
int shoot(const QString &dir, const QList<QSize> &sizes)
{
    QDir().mkpath(dir);
    // One window, resized between the sizes (a second window in the same run does not sign in).
    lookups::Window w;
    if (!w.start(QStringLiteral("normal"), QSize(1400, 900)) || !openPlanning(w))
        return 1;
    for (const QSize size : sizes) {
        w.window->resize(size);
        if (!vtl::test::waitFor([&] { return w.window->size() == size && chartShown(w); }))
            return 5;
        QTest::qWait(600);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        auto save = [&](const QString &name) {
            // Waits for opening transitions to end, so that the picture does not show a half-open
            // surface. The file's name is made of the dialog and the size, as in
            // "planning-dialog-case-900x700.png".
            QTest::qWait(700);
            w.window->grabWindow().save(dir + QStringLiteral("/planning-dialog-") + name + u'-' + tag + QStringLiteral(".png"));
        };
        auto escape = [&](const QString &name) {
            QTest::keyClick(w.window, Qt::Key_Escape);
            waitGone(w, name);
            QTest::qWait(400);
        };
        // Fetched anew for each size and then used for two dialogs. It stays valid between them
        // because nothing is saved and so the chart is not reloaded.
        QQuickItem *heading = w.item(QStringLiteral("rowHeading0"));
        selectCells(w, 0, 1, 3);
        if (!waitShown(w, QStringLiteral("teamDropDown")))
            return 2;
        save(QStringLiteral("assignment"));
        frame::click(shown(w, QStringLiteral("fromDate")));
        save(QStringLiteral("date-picker"));
        // Closes the picker alone. The booking dialog stays open for the hour picker that comes
        // next.
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTest::qWait(300);
        frame::click(shown(w, QStringLiteral("fromHour")));
        save(QStringLiteral("hour-picker"));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTest::qWait(300);
        escape(QStringLiteral("assignmentDialog"));

        frame::click(inside(heading, QStringLiteral("createCaseButton")));
        if (!waitShown(w, QStringLiteral("assigneeDropDown")) || !waitShown(w, QStringLiteral("caseTypeDropDown")))
            return 3;
        // Confirmed with empty fields on purpose: the picture then shows the form with the reasons
        // under its fields, and nothing is sent.
        frame::click(shown(w, QStringLiteral("planningConfirmButton")));
        save(QStringLiteral("case"));
        escape(QStringLiteral("caseDialog"));

        frame::click(inside(heading, QStringLiteral("createMileageReportButton")));
        if (!waitShown(w, QStringLiteral("mileageReportDialog")))
            return 4;
        save(QStringLiteral("mileage-report"));
        escape(QStringLiteral("mileageReportDialog"));

        // An existing booking, for the edit form and its delete question.
        const GanttChartCarLoaded &data = loaded(w);
        // Takes the first bar that can be clicked in the view as it stands, without the arrows. If
        // there is none, the two pictures below are left out and the run still goes on.
        for (int i = 0; i < int(data.assignments->size()); ++i) {
            if (clickElement(w, QStringLiteral("bar"), i))
                break;
        }
        if (waitShown(w, QStringLiteral("teamDropDown"))) {
            save(QStringLiteral("assignment-edit"));
            frame::click(shown(w, QStringLiteral("planningDeleteButton")));
            waitShown(w, QStringLiteral("planningDeleteAlert"));
            save(QStringLiteral("delete-question"));
            // Escape answers the question with no, so the seeded booking is still there for the
            // next size.
            QTest::keyClick(w.window, Qt::Key_Escape);
            waitGone(w, QStringLiteral("planningDeleteAlert"));
            QTest::qWait(300);
            escape(QStringLiteral("assignmentDialog"));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tst_planning_dialogs"));
    // --pictures DIR [WxH]: the pictures at both sizes, or at the one given (so that the sizes
    // can be taken side by side).
    if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "--pictures") {
        QList<QSize> sizes{QSize(1400, 900), QSize(900, 700)};
        if (argc == 4) {
            // "900x700" splits into two parts and gives a size from the list. One part, three
            // parts or text that is no number gives a size that is not in it, and the usage line
            // is printed.
            const QList<QByteArray> wh = QByteArray(argv[3]).split('x');
            const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
            if (!sizes.contains(size)) {
                std::fprintf(stderr, "--pictures DIR [1400x900|900x700]\n");
                return 2;
            }
            sizes = {size};
        }
        return shoot(QString::fromLocal8Bit(argv[2]), sizes);
    }
    // Reached for other arguments too, which are then Qt Test's own, such as the name of a single
    // test.
    TestPlanningDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_planning_dialogs.moc"
