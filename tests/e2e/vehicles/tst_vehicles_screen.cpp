// The vehicle list in the real window against the sandbox, driven by mouse and keyboard: the
// table and its sorting, the filter side sheet, creating, editing and deleting through the vehicle
// dialog, the service's failures, and dialogs closed while their requests still run.
#include "keyboard_driver.h"
#include "vehicles_driver.h"

#include <QJSValue>
#include <QPointer>
#include <QTest>

using namespace vtl::test;

namespace {

using frame::findItem;

// The label of a delegate's model entry, whichever form QML hands it over in: a script object
// wrapped in QJSValue, or a plain QVariantMap. An item without modelData, or with one of another
// type, gives an empty string, so this can be called on whatever item a search visits.
QString modelLabel(QQuickItem *item)
{
    const QVariant data = item->property("modelData");
    // The isObject() test matters because a value can convert to QJSValue without being an object;
    // such a value falls through to the map check below.
    if (data.canConvert<QJSValue>() && data.value<QJSValue>().isObject())
        return data.value<QJSValue>().property(QStringLiteral("label")).toString();
    return data.typeId() == QMetaType::QVariantMap ? data.toMap().value(QStringLiteral("label")).toString() : QString();
}

// Clicks a heading of the table near its left end, scrolling the table sideways to it first.
void clickHeading(QQuickItem *heading)
{
    // Climbs from the heading to the nearest flickable around it. The heading must not be null;
    // without a flickable above it the scroll step is skipped and the click goes to where the
    // heading already lies.
    QQuickItem *flick = heading->parentItem();
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    if (flick) {
        // The furthest the content can scroll. With content 1500 wide in a view of 1100 that is
        // 400: a heading at x 300 is brought to the left edge, one at x 900 stops the scroll at
        // 400 and then lies 500 from the edge. Content narrower than the view gives 0, not a
        // negative offset.
        const qreal most = std::max<qreal>(0, flick->property("contentWidth").toReal() - flick->width());
        flick->setProperty("contentX", std::min<qreal>(heading->x(), most));
        // Gives the scroll time to take effect, as the click point below is worked out from where
        // the heading lies then.
        QTest::qWait(50);
    }
    // Twenty pixels in from the left end, not the middle, so a wide heading cut off on the right
    // is still hit.
    QTest::mouseClick(heading->window(), Qt::LeftButton, Qt::NoModifier,
                      heading->mapToScene(QPointF(20, heading->height() / 2)).toPoint());
    QTest::qWait(350); // not a double click
}

} // namespace

// One sandbox and one window serve all the tests, and init() puts both back to a known start
// before each. Members are destroyed in reverse order, so the window goes first, then the store
// directory, and the sandbox it talks to last.
class TestVehiclesScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Handed to vehicles::prepare() for the run; the directory is removed from disk when this
    // member is destroyed.
    QTemporaryDir storeDir;
    vehicles::Window ui;

    // Looked up afresh on each call and not kept, because leaving the screen or loading the list
    // may replace the table. Null while no table is on top, which is why several waits test
    // table() along with the phase.
    QQuickItem *table() const { return ui.onTop(QStringLiteral("vehiclesTable")); }
    QQuickItem *dialog() const { return ui.item(QStringLiteral("vehicleDialog")); }

    // Finds a heading by its caption. Asking for a "sorted" property as well keeps out other items
    // whose model entry happens to be the same text.
    QQuickItem *heading(const QString &caption) const
    {
        return findItem(table(), [&](QQuickItem *i) {
            return i->property("sorted").isValid() && i->property("modelData").toString() == caption;
        });
    }

    // A chip of one filter group by its label. The search stays inside the group, so equal labels
    // in two groups are not mixed up. Null while the sheet is closed or the chip is not made yet,
    // so a wait can poll it.
    QQuickItem *chip(const QString &group, const QString &label) const
    {
        QQuickItem *container = ui.item(group);
        return container ? findItem(container, [&](QQuickItem *i) {
            return i->property("checkable").toBool() && modelLabel(i) == label;
        })
                         : nullptr;
    }

    // The item of a table row, scrolled to first because a view makes items only for rows in or
    // near the visible part. This moves the table, so a test that checks the scroll position must
    // fetch its row another way.
    QQuickItem *row(int index) const
    {
        QObject *view = table()->property("rowView").value<QObject *>();
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QQuickItem *found = nullptr;
        // The item may appear only a moment after the scroll, so it is polled for. The outcome of
        // the wait is not looked at: on a timeout the result stays null and the caller has to
        // check it.
        waitFor([&] {
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
            return found != nullptr;
        });
        return found;
    }

    // The texts of one column from top to bottom, in the order the rows are shown. A row with too
    // few cells contributes an empty string, as value() does not fail on an index out of range.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < ui.rowCount(); ++r)
            out << ui.cells(r).value(c);
        return out;
    }

    // The dialog has closed only when its holder has gone too; waiting for the dialog item alone
    // would let a test go on while the holder still lives.
    bool waitForDialogGone()
    {
        return waitFor([&] { return dialog() == nullptr && ui.item(QStringLiteral("vehicleDialogCubit")) == nullptr; });
    }

    // Waits for the first field and not just for the dialog, because the dialog can show its
    // loading indicator before the form exists.
    bool waitForForm() { return waitFor([&] { return ui.item(QStringLiteral("displayNameField")) != nullptr; }); }

    QString field(const char *name) const
    {
        QQuickItem *f = ui.item(QString::fromLatin1(name));
        return f ? f->property("text").toString() : QStringLiteral("<none>");
    }

    // The confirmation alert on top, and a button of it by caption.
    QQuickItem *alert() const
    {
        return frame::confirmAlert(ui.window);
    }
    // Null both when no alert is open and when it has no such button, so one wait covers the alert
    // appearing and its buttons being made.
    QQuickItem *alertButton(const QString &caption) const
    {
        QQuickItem *a = alert();
        return a ? findItem(a, [&](QQuickItem *i) { return i->property("caption").toString() == caption; }) : nullptr;
    }

    // The targets of the requests to the fleet service made with one method, in journal order. The
    // journal gathers until it is cleared, so a test clears it just before the action whose
    // requests it counts.
    QStringList fleetTargets(const QString &method)
    {
        QStringList out;
        for (const auto &e : sandbox->journal(QStringLiteral("fleet")))
            if (e.method == method)
                out << e.target;
        return out;
    }

    // Opens the update dialog by a click on a row and waits for its form. A failed QVERIFY in here
    // marks the test as failed but returns from this helper only, so the calling test goes on to
    // its next line.
    void openRow(int index)
    {
        QQuickItem *r = row(index);
        QVERIFY(r);
        QTest::mouseClick(ui.window, Qt::LeftButton, Qt::NoModifier,
                          r->mapToScene(QPointF(30, r->height() / 2)).toPoint());
        QVERIFY(waitForForm());
    }

private slots:
    // The sandbox comes first, as both preparing the store and opening the window need it running.
    // If the window does not open, Qt Test runs none of the tests. A test that resizes the window
    // sets it back to 1400 by 900 itself, since init() does not.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_vehicles_screen"));
        sandbox = std::make_unique<Sandbox>();
        vehicles::prepare(*sandbox, storeDir);
        QVERIFY(ui.open(*sandbox, QSize(1400, 900)));
    }

    // Runs before each test and before each data row, so the sorting test passes through here nine
    // times. The order counts: surfaces closed, service data and credentials renewed, the list
    // screen left, the journal emptied, the list opened.
    void init()
    {
        // Whatever a failed test left open goes first.
        QQmlExpression close(qmlContext(ui.window), ui.window,
                             QStringLiteral("{ for (let i = 0; i < 5 && Util.openCount > 0; ++i) Util.pop(contentItem) }"));
        // At most five surfaces are popped, so one that refuses to close cannot hang the run; the
        // wait below then fails.
        close.evaluate();
        // Every surface gone, also those still fading out: their barrier takes the clicks.
        QQmlExpression onScreen(qmlContext(ui.window), ui.window, QStringLiteral("Util.onScreenCount"));
        QVERIFY(waitFor([&] { return onScreen.evaluate().toInt() == 0; }));
        // Tests create, edit and delete vehicles, yet each counts on starting with 60. The
        // credentials are issued after the reset, for 24 * 3600 = 86400 seconds, far longer than a
        // test takes.
        sandbox->reset();
        run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials(24 * 3600)));
        // Each test starts on a freshly made screen.
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/home")));
        QVERIFY(waitFor([&] { return ui.path() == QLatin1String("/home"); }));
        // Emptied between leaving and reopening the list, so that the journal then holds just the
        // requests of this opening.
        sandbox->clearJournal();
        QVERIFY(ui.showList());
    }

    void listShowsTheNineColumnsAndEveryVehicle()
    {
        // The captions must match the table letter for letter, spelling included. Their order
        // matters beyond this test: others read columns by number, such as 0 for Display Name, 3
        // for Type, 4 for Model and 6 for Vehicle Type.
        QCOMPARE(table()->property("columns").toStringList(),
                 (QStringList{"Display Name", "Licence Plate", "VIN", "Type", "Model", "Pool", "Vehicle Type",
                              "General Status", "Availiability"}));
        QCOMPARE(ui.rowCount(), 60);
        QVERIFY(ui.onTop(QStringLiteral("newVehicleButton")));
        QVERIFY(ui.onTop(QStringLiteral("vehiclesFilterIcon")));
        // init() cleared the journal right before the list opened, so five is the full number of
        // reads an opening takes; one read left out or sent twice fails here.
        QCOMPARE(fleetTargets(QStringLiteral("GET")).size(), 5);
    }

    void eachHeadingSortsBothWays_data()
    {
        QTest::addColumn<int>("columnIndex");
        const QStringList captions{"Display Name", "Licence Plate", "VIN", "Type", "Model", "Pool", "Vehicle Type",
                                   "General Status", "Availiability"};
        // The caption only names the data row in the output. The test gets the index and reads the
        // caption to click from the table itself.
        for (int c = 0; c < captions.size(); ++c)
            QTest::newRow(qPrintable(captions.at(c))) << c;
    }

    void eachHeadingSortsBothWays()
    {
        QFETCH(int, columnIndex);
        const QString caption = table()->property("columns").toStringList().at(columnIndex);
        // Taken before the first click, to be compared at the end with what a new screen shows.
        const QStringList loadedOrder = column(0);
        clickHeading(heading(caption));
        // For column 0 the first click gives descending and the second ascending; for the other
        // columns a single click gives ascending. From here on the two cases are alike.
        if (columnIndex == 0) // sorted ascending at start: the first tap turns it round
            clickHeading(heading(caption));
        QStringList ascending = column(columnIndex);
        QStringList expected = ascending;
        // Compares by character code, without locale rules, so "Z" comes before "a". The table has
        // to sort by the same rule for the lists to agree.
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
        QCOMPARE(ascending, expected);
        clickHeading(heading(caption));
        QStringList descending = column(columnIndex);
        // Reversing is enough even with equal values, since only this column's texts are compared:
        // A, A, B turns into B, A, A whichever row each A came from.
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(descending, expected);
        // Guards against a column with the same value in every row, where both orders would match
        // without any sorting.
        QVERIFY(ascending != descending);
        QCOMPARE(table()->property("sortColumnIndex").toInt(), columnIndex);
        QCOMPARE(table()->property("sortAscending").toBool(), false);
        // The holder's list keeps its order: leaving and coming back shows it so.
        QPointer<QQuickItem> old(ui.screen());
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/home")));
        QVERIFY(waitFor([&] { return ui.path() == QLatin1String("/home"); }));
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/vehicleslist")));
        // Waits for a screen other than the one left. If the old one has been destroyed its
        // pointer reads null, and then any screen counts as new, even one made at the same
        // address.
        QVERIFY(waitFor([&] { return ui.screen() && ui.screen() != old.data(); }));
        QVERIFY(ui.showList());
        QCOMPARE(column(0), loadedOrder);
    }

    void filterSheetNarrowsAndRemembersItsChips()
    {
        frame::click(ui.onTop(QStringLiteral("vehiclesFilterIcon")));
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("vehicleTypeChips")) != nullptr; }));
        QVERIFY(ui.item(QStringLiteral("poolChips")));
        QVERIFY(ui.item(QStringLiteral("generalStatusChips")));
        // The vehicle type with id 2.
        const QVariantList types = ui.cubit()->property("vehicleTypes").toList();
        QString typeTwo, statusTwo;
        // The name is looked up by id in what the holder loaded, so the test does not depend on
        // the wording of the sandbox data.
        for (const QVariant &t : types)
            if (t.toMap().value("id").toLongLong() == 2)
                typeTwo = t.toMap().value("name").toString();
        for (const QVariant &s : ui.cubit()->property("generalStatuses").toList())
            if (s.toMap().value("id").toLongLong() == 2)
                statusTwo = s.toMap().value("name").toString();
        // An empty name would later match chips without a label, so missing data stops the test
        // here.
        QVERIFY(!typeTwo.isEmpty() && !statusTwo.isEmpty());
        QQuickItem *typeChip = chip(QStringLiteral("vehicleTypeChips"), typeTwo);
        QVERIFY(typeChip);
        QTest::qWait(400); // the sheet slides in
        frame::click(typeChip);
        QVERIFY(typeChip->property("checked").toBool());
        // Cleared after the chip is chosen and before the button is pressed, so the comparison
        // below sees only what pressing the button sends.
        sandbox->clearJournal();
        frame::click(ui.item(QStringLiteral("vehiclesFilterButton")));
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("vehicleTypeChips")) == nullptr; }));
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && table(); }));
        // Unescaped, the query reads Filter=VehicleTypeId(=)2&. Comparing with a list of one also
        // shows that applying a filter sends a single read, without loading the names for the
        // chips again.
        QCOMPARE(fleetTargets(QStringLiteral("GET")), QStringList{"/Vehicles?Filter=VehicleTypeId%28%3D%292&"});
        // More than none, or the loop below would check nothing; fewer than 60, or the filter did
        // not narrow the list.
        QVERIFY(ui.rowCount() > 0 && ui.rowCount() < 60);
        for (const QString &name : column(6))
            QCOMPARE(name, typeTwo);

        // Open again: the chosen chip is shown chosen, the status of id 2 is not.
        frame::click(ui.onTop(QStringLiteral("vehiclesFilterIcon")));
        QVERIFY(waitFor([&] { return chip(QStringLiteral("vehicleTypeChips"), typeTwo) != nullptr; }));
        QTest::qWait(400);
        QVERIFY(chip(QStringLiteral("vehicleTypeChips"), typeTwo)->property("checked").toBool());
        // The same id in another group: a choice remembered by id alone, without its group, would
        // show this chip as chosen too.
        QVERIFY(!chip(QStringLiteral("generalStatusChips"), statusTwo)->property("checked").toBool());
        // Keyboard: the chip toggles with Space; nothing chosen asks for every vehicle.
        QQuickItem *again = chip(QStringLiteral("vehicleTypeChips"), typeTwo);
        // Space goes to whichever item has the focus, so the chip is given it first, with the
        // reason a Tab press would carry.
        again->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(ui.window, Qt::Key_Space);
        QVERIFY(!again->property("checked").toBool());
        sandbox->clearJournal();
        frame::click(ui.item(QStringLiteral("vehiclesFilterButton")));
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rowCount() == 60; }));
        // With no chip chosen the question mark stays with nothing after it. The comparison is
        // exact, so a leftover filter or a second read fails it.
        QCOMPARE(fleetTargets(QStringLiteral("GET")), QStringList{"/Vehicles?"});
    }

    // A create while filtered reloads the filtered list: the chips shown chosen are still what the
    // list is narrowed by.
    void filterStaysAppliedAfterACreate()
    {
        QString typeTwo;
        for (const QVariant &t : ui.cubit()->property("vehicleTypes").toList())
            if (t.toMap().value("id").toLongLong() == 2)
                typeTwo = t.toMap().value("name").toString();
        frame::click(ui.onTop(QStringLiteral("vehiclesFilterIcon")));
        QVERIFY(waitFor([&] { return chip(QStringLiteral("vehicleTypeChips"), typeTwo) != nullptr; }));
        QTest::qWait(400);
        frame::click(chip(QStringLiteral("vehicleTypeChips"), typeTwo));
        frame::click(ui.item(QStringLiteral("vehiclesFilterButton")));
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("vehicleTypeChips")) == nullptr; }));
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && table(); }));
        QTest::qWait(400); // the sheet slides out
        // The number of rows to compare with after the create; the bounds make sure that the
        // filter is really in force.
        const int filtered = ui.rowCount();
        QVERIFY(filtered > 0 && filtered < 60);

        frame::click(ui.onTop(QStringLiteral("newVehicleButton")));
        QVERIFY(waitForForm());
        frame::typeInto(ui.item(QStringLiteral("displayNameField")), QStringLiteral("Made while filtered"));
        sandbox->clearJournal();
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && table(); }));
        const QStringList gets = fleetTargets(QStringLiteral("GET"));
        // Asks whether the filtered read is among the requests rather than the only one, and
        // prints them all on failure. The next check rules out a plain read of the whole list.
        QVERIFY2(gets.contains(QStringLiteral("/Vehicles?Filter=VehicleTypeId%28%3D%292&")), qPrintable(gets.join(u' ')));
        QVERIFY(!gets.contains(QStringLiteral("/Vehicles")));
        for (const QString &name : column(6))
            QCOMPARE(name, typeTwo);
        // The dropdowns were left alone, so the new vehicle has the first vehicle type. Only if
        // that type has id 2 does it pass the filter: 12 filtered rows then become 13, otherwise
        // they stay 12.
        const bool madeOfTypeTwo = ui.cubit()->property("vehicleTypes").toList().at(0).toMap().value("id").toLongLong() == 2;
        QCOMPARE(ui.rowCount(), filtered + (madeOfTypeTwo ? 1 : 0));
        frame::click(ui.onTop(QStringLiteral("vehiclesFilterIcon")));
        QVERIFY(waitFor([&] { return chip(QStringLiteral("vehicleTypeChips"), typeTwo) != nullptr; }));
        QVERIFY(chip(QStringLiteral("vehicleTypeChips"), typeTwo)->property("checked").toBool());
    }

    // Sorted by the user and scrolled down, the table keeps its order, its arrow and the vehicle at
    // the top of the view through an edit.
    void sortAndPlaceOutliveAnEdit()
    {
        clickHeading(heading(QStringLiteral("Display Name"))); // sorted ascending at start: now descending
        const auto sortedDescending = [&] {
            QStringList names = column(0), expected = names;
            std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return QString::compare(a, b) > 0; });
            return names == expected;
        };
        QVERIFY(sortedDescending());
        QObject *view = table()->property("rowView").value<QObject *>();
        const qreal rowHeight = table()->property("rowHeight").toReal();
        // Ten rows and 12 pixels down, so the top row is partly cut off and a view that jumps to a
        // row boundary is noticed. With rows 48 high that is 492, and 492 / 48 = 10.25 makes row
        // 10 the top one. The position is read back in case the view adjusted it.
        view->setProperty("contentY", 10 * rowHeight + 12);
        const qreal place = view->property("contentY").toReal();
        const int topRow = int(place / rowHeight);
        // Vehicles are told apart by id, as two of them may show the same texts.
        const auto idAt = [&](int r) {
            QString id;
            QMetaObject::invokeMethod(ui.tableModel(), "vehicleIdAt", Q_RETURN_ARG(QString, id), Q_ARG(int, r));
            return id;
        };
        const QString top = idAt(topRow);
        QQuickItem *r = nullptr;
        // Two rows below the top, so the row clicked is not the one cut off. The row() helper is
        // not used here because it would scroll the table away from the place under test.
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, r), Q_ARG(int, topRow + 2));
        QVERIFY(r);
        QTest::mouseClick(ui.window, Qt::LeftButton, Qt::NoModifier, r->mapToScene(QPointF(30, r->height() / 2)).toPoint());
        QVERIFY(waitForForm());
        // The edit touches Model and not the sorted column, so the order has no reason to change.
        frame::typeInto(ui.item(QStringLiteral("modelField")), QStringLiteral("Edited model"));
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && table(); }));
        // Shows that the edit reached the table; without this, an unchanged order and position
        // would prove little.
        QVERIFY(column(4).contains(QStringLiteral("Edited model")));
        QVERIFY(sortedDescending());
        QCOMPARE(table()->property("sortColumnIndex").toInt(), 0);
        QCOMPARE(table()->property("sortAscending").toBool(), false);
        // Fetched again, since the table may have been made anew after the edit and the earlier
        // pointer would then be stale.
        view = table()->property("rowView").value<QObject *>();
        QCOMPARE(view->property("contentY").toReal(), place);
        QCOMPARE(idAt(topRow), top);
    }

    // The delete question names a vehicle by the first text it has, or asks of "this vehicle".
    void deleteQuestionNamesTheVehicle_data()
    {
        // An empty VIN stands for a vehicle created with no text at all, which is when the
        // question falls back to "this vehicle".
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("question");
        QTest::newRow("VIN only") << "WVWZZZ1JZXW000001" << "Delete WVWZZZ1JZXW000001?";
        QTest::newRow("no text") << "" << "Delete this vehicle?";
    }

    void deleteQuestionNamesTheVehicle()
    {
        QFETCH(QString, vin);
        QFETCH(QString, question);
        frame::click(ui.onTop(QStringLiteral("newVehicleButton")));
        QVERIFY(waitForForm());
        if (!vin.isEmpty())
            frame::typeInto(ui.item(QStringLiteral("vinField")), vin);
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rowCount() == 61; }));
        int at = -1;
        // The place of the new vehicle in the list is not known, so it is searched for: no display
        // name, no licence plate, and the VIN typed in. In the second data row that VIN is empty
        // as well.
        for (int r = 0; r < ui.rowCount(); ++r) {
            const QStringList cells = ui.cells(r);
            if (cells.at(0).isEmpty() && cells.at(1).isEmpty() && cells.at(2) == vin)
                at = r;
        }
        QVERIFY(at >= 0);
        openRow(at);
        frame::click(ui.item(QStringLiteral("vehicleDeleteButton")));
        QQuickItem *cancel = nullptr;
        // The button is stored from within the condition, so once the wait succeeds it is at hand
        // for the click below.
        QVERIFY(waitFor([&] { return (cancel = alertButton(QStringLiteral("Cancel"))) != nullptr; }));
        QCOMPARE(alert()->property("message").toString(), question);
        QTest::qWait(300);
        frame::click(cancel);
        // The alert has to be gone before Escape is pressed, or the key could close the alert and
        // leave the dialog open.
        QVERIFY(waitFor([&] { return alert() == nullptr; }));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(waitForDialogGone());
    }

    // In a window too narrow for the nine columns, the sideways scroll bar has a strip of its own:
    // at the end of the list the last row lies wholly above it.
    void lastRowLiesAboveTheSideScrollBar()
    {
        // At a width of 900 the nine columns no longer fit, which is what brings up the sideways
        // scroll bar.
        ui.window->resize(900, 700);
        QVERIFY(waitFor([&] { return table() && table()->width() < 900; }));
        QQuickItem *bar = table()->property("horizontalScrollBar").value<QQuickItem *>();
        QVERIFY(waitFor([&] { return bar->isVisible(); }));
        QVERIFY(bar->width() > 0 && bar->height() > 0);
        QQuickItem *last = row(ui.rowCount() - 1);
        QVERIFY(last);
        QObject *view = table()->property("rowView").value<QObject *>();
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        QVERIFY(waitFor([&] {
            // Asked for again after the move to the end, as the view is free to drop and remake
            // row items while it scrolls.
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(int, ui.rowCount() - 1));
            return last != nullptr;
        }));
        QTest::qWait(100);
        const qreal lastBottom = last->mapToScene(QPointF(0, last->height())).y();
        const qreal barTop = bar->mapToScene(QPointF(0, 0)).y();
        const qreal barBottom = bar->mapToScene(QPointF(0, bar->height())).y();
        // Half a pixel is allowed for rounding: with the bar starting at 640, a row ending at
        // 640.5 passes and one ending at 641 fails.
        QVERIFY2(lastBottom <= barTop + 0.5, qPrintable(QStringLiteral("row ends at %1, bar starts at %2").arg(lastBottom).arg(barTop)));
        QVERIFY(barBottom <= ui.window->height());
        // The window is shared by all the tests, so the full size is restored and waited for
        // before the next one starts.
        ui.window->resize(1400, 900);
        QVERIFY(waitFor([&] { return table() && table()->width() > 900; }));
    }

    void createByKeyboard()
    {
        frame::click(ui.onTop(QStringLiteral("newVehicleButton")));
        QVERIFY(waitForForm());
        QCOMPARE(ui.item(QStringLiteral("vehicleDialogTitle"))->property("text").toString(), QStringLiteral("Create vehicle"));
        // The first field has the focus; the dropdowns start on the first records.
        QQuickItem *name = ui.item(QStringLiteral("displayNameField"));
        // The focus sits on the inner item given by the field's "controller" property, not on the
        // field itself. Typing earlier would lose the first letters.
        QVERIFY(waitFor([&] { return name->property("controller").value<QQuickItem *>()->hasActiveFocus(); }));
        frame::typeText(ui.window, QStringLiteral("Keyboard van"));
        QTest::keyClick(ui.window, Qt::Key_Tab);
        QTest::keyClick(ui.window, Qt::Key_Tab); // past the pool dropdown to the licence plate
        frame::typeText(ui.window, QStringLiteral("KB 1"));
        sandbox->clearJournal();
        // Return is pressed inside the licence plate field and has to submit the form from there,
        // without the button being reached.
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rowCount() == 61; }));
        const auto posts = sandbox->journal(QStringLiteral("fleet"));
        // The journal holds all methods here, so the POST in first place shows that nothing was
        // sent ahead of it; reads made after the create may follow.
        QCOMPARE(posts.at(0).method, QStringLiteral("POST"));
        const json::Object body = json::read(posts.at(0).body).toObject();
        QCOMPARE(body.find(u"DisplayName")->toString(), QStringLiteral("Keyboard van"));
        QCOMPARE(body.find(u"LicencePlate")->toString(), QStringLiteral("KB 1"));
        // The pool dropdown was only passed with Tab, so the body must carry the first pool. The
        // ids are compared as text, which makes their number type irrelevant.
        QCOMPARE(body.find(u"PoolId")->toString(), ui.cubit()->property("pools").toList().at(0).toMap().value("id").toString());
        QVERIFY(column(0).contains(QStringLiteral("Keyboard van")));
    }

    // In a small window the form scrolls: each field, dropdown and button Tab reaches is in view.
    void smallWindowKeepsTheFocusedFieldInView()
    {
        ui.window->resize(800, 600);
        QVERIFY(waitFor([&] { return ui.window->height() == 600; }));
        frame::click(ui.onTop(QStringLiteral("newVehicleButton")));
        QVERIFY(waitForForm());
        QQuickItem *name = ui.item(QStringLiteral("displayNameField"));
        QVERIFY(waitFor([&] { return name->property("controller").value<QQuickItem *>()->hasActiveFocus(); }));
        QTest::qWait(300); // the dialog's fade
        // Tab is followed to the availability dropdown, on to the confirm button, and then round
        // to the first field. The last stretch needs the form to scroll back up, not only down.
        QVERIFY2(frame::keyTo(ui.window, QStringLiteral("availabilityField")), "availability not reached");
        QVERIFY2(frame::keyTo(ui.window, QStringLiteral("vehicleConfirmButton")), "confirm not reached");
        QVERIFY2(frame::keyTo(ui.window, QStringLiteral("displayNameField")), "the first field not reached again");
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(waitForDialogGone());
        ui.window->resize(1400, 900);
        QVERIFY(waitFor([&] { return ui.window->height() == 900; }));
    }

    void updateFromARowInPlace()
    {
        // The row's texts are taken before the dialog opens and serve twice: to check how the form
        // is filled, and to check what the edit left alone.
        const QStringList before = ui.cells(4);
        openRow(4);
        QCOMPARE(ui.item(QStringLiteral("vehicleDialogTitle"))->property("text").toString(), QStringLiteral("Update vehicle"));
        QCOMPARE(field("displayNameField"), before.at(0));
        QCOMPARE(field("licencePlateField"), before.at(1));
        QCOMPARE(field("vinField"), before.at(2));
        QCOMPARE(field("typeField"), before.at(3));
        QCOMPARE(field("modelField"), before.at(4));
        QCOMPARE(ui.item(QStringLiteral("poolField"))->property("value").toMap().value("name").toString(), before.at(5));
        QCOMPARE(ui.item(QStringLiteral("availabilityField"))->property("value").toMap().value("name").toString(), before.at(8));
        // Typing an empty text clears the field. The body checked at the end must still hold Model
        // as an empty string, so that clearing a value is sent as a change.
        frame::typeInto(ui.item(QStringLiteral("modelField")), QString());
        frame::typeInto(ui.item(QStringLiteral("displayNameField")), QStringLiteral("Edited name"));
        sandbox->clearJournal();
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && table(); }));
        QCOMPARE(ui.rowCount(), 60);
        // Read at the old index on purpose: the check fails if the edit moves the row, even though
        // the name it shows has changed.
        QCOMPARE(ui.cells(4).at(0), QStringLiteral("Edited name"));
        QCOMPARE(ui.cells(4).at(4), QString());
        QCOMPARE(ui.cells(4).at(1), before.at(1));
        const auto puts = sandbox->journal(QStringLiteral("fleet"));
        // One request of any method: the PUT alone updates the row, with no reading of the list
        // afterwards.
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.at(0).method, QStringLiteral("PUT"));
        const json::Object body = json::read(puts.at(0).body).toObject();
        QCOMPARE(body.find(u"Model")->toString(), QString());
    }

    void deleteAsksFirst()
    {
        const QString name = ui.cells(2).at(0);
        openRow(2);
        frame::click(ui.item(QStringLiteral("vehicleDeleteButton")));
        QQuickItem *cancel = nullptr;
        QVERIFY(waitFor([&] { return (cancel = alertButton(QStringLiteral("Cancel"))) != nullptr; }));
        QCOMPARE(alert()->property("message").toString(), QStringLiteral("Delete ") + name + u'?');
        QTest::qWait(300);
        // Cleared with the alert already open, so the count of zero below covers just the Cancel
        // press.
        sandbox->clearJournal();
        frame::click(cancel);
        QVERIFY(waitFor([&] { return alert() == nullptr; }));
        // Cancelling closes the alert only; the dialog beneath stays, and the second delete starts
        // from it.
        QVERIFY(dialog());
        QCOMPARE(sandbox->journal(QStringLiteral("fleet")).size(), 0);

        frame::click(ui.item(QStringLiteral("vehicleDeleteButton")));
        QQuickItem *confirm = nullptr;
        QVERIFY(waitFor([&] { return (confirm = alertButton(QStringLiteral("Confirm"))) != nullptr; }));
        QTest::qWait(300);
        frame::click(confirm);
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rowCount() == 59; }));
        // Relies on no other vehicle having this display name, as the column is searched by text.
        QVERIFY(!column(0).contains(name));
        QCOMPARE(fleetTargets(QStringLiteral("DELETE")).size(), 1);
    }

    // A delete the service refuses (409 with its reason): the list stays, the reason is shown in an
    // alert over it, and the vehicle stays.
    void refusedDeleteKeepsTheListAndTellsWhy()
    {
        const QString reasonText = QStringLiteral("The record is still referenced by vehicles.");
        // Answers one DELETE with 409 and a problem body; "times" 1 limits the fault to that
        // request. The "detail" text is what has to turn up on the screen, not the title.
        sandbox->addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                       {QStringLiteral("method"), QStringLiteral("DELETE")},
                                       {QStringLiteral("path"), QStringLiteral("/Vehicles")},
                                       {QStringLiteral("status"), 409},
                                       {QStringLiteral("content_type"), QStringLiteral("application/problem+json")},
                                       {QStringLiteral("json"), json::Object{{QStringLiteral("title"), QStringLiteral("Conflict")},
                                                                             {QStringLiteral("status"), 409},
                                                                             {QStringLiteral("detail"), reasonText}}},
                                       {QStringLiteral("times"), 1}});
        const int rows = ui.rowCount();
        const QString name = ui.cells(2).at(0);
        openRow(2);
        frame::click(ui.item(QStringLiteral("vehicleDeleteButton")));
        QQuickItem *confirm = nullptr;
        QVERIFY(waitFor([&] { return (confirm = alertButton(QStringLiteral("Confirm"))) != nullptr; }));
        QTest::qWait(300);
        sandbox->clearJournal();
        frame::click(confirm);
        // A refused delete still closes the dialog, unlike a refused create, which keeps it open
        // together with its texts.
        QVERIFY(waitForDialogGone());
        QQuickItem *reason = nullptr;
        QVERIFY(waitFor([&] {
            // Searched for through the whole window by its exact text, because the alert lies over
            // the list and not inside it.
            reason = findItem(ui.window, [&](QQuickItem *i) {
                return i->inherits("QQuickText") && i->property("text").toString() == reasonText;
            });
            // Being in the item tree is not enough; the text also has to be showing before it is
            // measured.
            return reason && frame::showing(reason);
        }));
        // The text's rectangle in window coordinates. It must have a size and lie wholly inside
        // the window, so a reason cut off at the edge fails as well.
        const QRectF at = reason->mapRectToScene(QRectF(0, 0, reason->width(), reason->height()));
        QVERIFY2(at.width() > 0 && at.height() > 0, "the reason has no size");
        QVERIFY2(QRectF(0, 0, ui.window->width(), ui.window->height()).contains(at), "the reason lies outside the window");
        QCOMPARE(ui.phase(), QStringLiteral("loaded"));
        QVERIFY(frame::showing(table()));
        QCOMPARE(ui.rowCount(), rows);
        QVERIFY(column(0).contains(name));
        QVERIFY(!frame::showing(ui.item(QStringLiteral("vehiclesListError"))));
        QCOMPARE(fleetTargets(QStringLiteral("DELETE")).size(), 1);
        // Closing the alert may destroy the text, so it is held by a pointer that turns null by
        // itself. Either outcome, destroyed or merely hidden, ends the wait below.
        const QPointer<QQuickItem> alertText(reason);
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !alertText || !frame::showing(alertText); }));
    }

    void refusedCreateKeepsTheDialogAndItsTexts()
    {
        // A single POST is answered with 400 and an "errors" object that lists messages by field.
        // The second press of Confirm finds the fault used up and goes through.
        sandbox->addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                       {QStringLiteral("method"), QStringLiteral("POST")},
                                       {QStringLiteral("path"), QStringLiteral("/Vehicles")},
                                       {QStringLiteral("status"), 400},
                                       {QStringLiteral("json"),
                                        json::Object{{QStringLiteral("title"), QStringLiteral("One or more validation errors occurred.")},
                                                     {QStringLiteral("errors"),
                                                      json::Object{{QStringLiteral("VIN"), json::Array{QStringLiteral("VIN is taken")}}}}}},
                                       {QStringLiteral("times"), 1}});
        frame::click(ui.onTop(QStringLiteral("newVehicleButton")));
        QVERIFY(waitForForm());
        frame::typeInto(ui.item(QStringLiteral("displayNameField")), QStringLiteral("Refused van"));
        frame::typeInto(ui.item(QStringLiteral("vinField")), QStringLiteral("TAKEN"));
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitFor([&] {
            QQuickItem *error = ui.item(QStringLiteral("vehicleDialogError"));
            // The message only has to be contained, so the dialog may put other words around it.
            return error && error->property("text").toString().contains(QStringLiteral("VIN is taken"));
        }));
        QVERIFY(dialog());
        QCOMPARE(field("displayNameField"), QStringLiteral("Refused van"));
        QCOMPARE(field("vinField"), QStringLiteral("TAKEN"));
        QCOMPARE(ui.phase(), QStringLiteral("loaded"));
        // The button must be usable again after the refusal, or the texts kept in the form could
        // not be sent a second time.
        QVERIFY(ui.item(QStringLiteral("vehicleConfirmButton"))->property("isEnabled").toBool());
        // Sent again, accepted this time.
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitForDialogGone());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rowCount() == 61; }));
    }

    void failedLoadShowsTheErrorText()
    {
        // No method and no "times" are given, so the fault is not limited to one request; it is
        // removed at the end of the test.
        sandbox->addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                       {QStringLiteral("path"), QStringLiteral("/Vehicles")},
                                       {QStringLiteral("status"), 500}});
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/home")));
        QMetaObject::invokeMethod(ui.router(), "navigate", Q_ARG(QString, QStringLiteral("/vehicleslist")));
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("error"); }));
        QQuickItem *error = nullptr;
        QVERIFY(waitFor([&] { return (error = ui.onTop(QStringLiteral("vehiclesListError"))) != nullptr; }));
        // The user sees a general sentence, not the status 500.
        QCOMPARE(error->property("message").toString(), QStringLiteral("Something went wrong, please try again"));
        QVERIFY(!ui.onTop(QStringLiteral("vehiclesTable")));
        sandbox->clearFaults();
    }

    void dialogClosedWhileItsChangeRunsDropsTheAnswer()
    {
        // The answer to the PUT is held back for 800 ms, which leaves time to see the loading
        // indicator and press Escape before it arrives.
        sandbox->addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                       {QStringLiteral("method"), QStringLiteral("PUT")},
                                       {QStringLiteral("delay_ms"), 800}});
        openRow(1);
        frame::typeInto(ui.item(QStringLiteral("displayNameField")), QStringLiteral("Late answer"));
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        // The indicator shows that the change is under way; Escape pressed before that would
        // merely cancel an unsent form.
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("vehicleDialogLoading")) != nullptr; }));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(waitForDialogGone());
        // The change still lands in the list; nothing reopens.
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && table(); }));
        QCOMPARE(ui.cells(1).at(0), QStringLiteral("Late answer"));
        // A little longer is waited before the last check, so a dialog reopened by the late answer
        // would be caught.
        QTest::qWait(300);
        QVERIFY(!dialog());
    }

    // The planning chart opens the dialog for one vehicle with a holder of the dialog's own.
    void dialogWithItsOwnHolder()
    {
        // The id is read from the table model for row 5, the same row whose cells are kept below
        // to compare the form with.
        const QString id = [&] {
            QString out;
            QMetaObject::invokeMethod(ui.tableModel(), "vehicleIdAt", Q_RETURN_ARG(QString, out), Q_ARG(int, 5));
            return out;
        }();
        const QStringList cells = ui.cells(5);
        // The dialog is created from its QML source with only the action and the id, without
        // passing the list's holder. The text is evaluated twice below, for two separate openings.
        const QString open = QStringLiteral(
            "Util.showMyDialog(Qt.createComponent('qrc:/Vantrel/ui/screens/vehicles/VehicleDialog.qml'), parent, false,"
            " { action: 'update', vehicleId: '%1' })").arg(id);

        // Closed while its own load runs: the holder goes with it.
        sandbox->addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                       {QStringLiteral("path"), QStringLiteral("/Vehicles")},
                                       {QStringLiteral("delay_ms"), 700}, {QStringLiteral("times"), 1}});
        // The load is delayed by 700 ms, so the Escape below falls while it still runs.
        ui.evaluate(open);
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("vehicleDialogLoading")) != nullptr; }));
        QVERIFY(ui.item(QStringLiteral("vehicleDialogCubit")) || frame::find(ui.window, QStringLiteral("vehicleDialogCubit")));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return dialog() == nullptr; }));
        QVERIFY(waitFor([&] { return frame::find(ui.window, QStringLiteral("vehicleDialogCubit")) == nullptr; }));
        // Longer than the 700 ms delay, so the answer arrives with the dialog and its holder
        // already gone, and before the second opening. The fault has "times" 1, so the load that
        // follows is not delayed.
        QTest::qWait(1000);

        // Left open: the loading indicator, then the vehicle's values; Confirm updates through it.
        ui.evaluate(open);
        QVERIFY(waitForForm());
        QCOMPARE(field("displayNameField"), cells.at(0));
        frame::typeInto(ui.item(QStringLiteral("typeField")), QStringLiteral("From the chart"));
        sandbox->clearJournal();
        frame::click(ui.item(QStringLiteral("vehicleConfirmButton")));
        QVERIFY(waitFor([&] { return dialog() == nullptr; }));
        // Exactly one PUT, addressed to this vehicle: the update goes out once through the
        // dialog's own holder and is not repeated by the list's.
        QCOMPARE(fleetTargets(QStringLiteral("PUT")), QStringList{"/Vehicles/" + id});
        // The list screen's own holder was not asked to change anything.
        QCOMPARE(ui.cells(5).at(3), cells.at(3));
    }
};

// Supplies main() and runs the private slots as tests. The class is declared in a source file and
// not in a header, so its moc output has to be included below it.
QTEST_MAIN(TestVehiclesScreen)
#include "tst_vehicles_screen.moc"
