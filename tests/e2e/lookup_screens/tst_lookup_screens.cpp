// The pools, vehicle-types and case-types screens in the real window against the sandbox, driven
// with real keys and clicks: the grid's selection rules, each dialog's create, rename and delete,
// failures that keep the dialog and its text, refused deletes, the filter sheet, the dialog's
// buttons by width, and dialogs that wait for their change when closed. Also every change button
// of these screens and of the vehicle and person dialogs pressed twice in quick succession.
#include "lookup_window.h"

#include "state/holder_support/change_request.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QStyleHints>
#include <QTest>

#include <memory>

using vtl::test::JournalEntry;
using vtl::test::waitFor;

namespace {

// Describes one way for the sandbox to fail a request of that method and path on the fleet
// listener. "drop" asks for a lost connection, "400" for a validation answer, and any other kind,
// such as "500", for a bare status 500 without a body.
json::Object faultFor(const QString &kind, const QString &method, const QString &path)
{
    json::Object fault{{"listener", "fleet"}, {"method", method}, {"path", path}};
    if (kind == QLatin1String("drop")) {
        fault.insert("status", 500);
        fault.insert("drop", true);
    } else if (kind == QLatin1String("400")) {
        // The body carries its message under "errors", by field name, beside a general title.
        // failedChangeKeepsTheDialog expects the dialog to show "The name is taken." and not the
        // title, so the two texts must stay different.
        fault.insert("status", 400);
        fault.insert("content_type", "application/problem+json");
        fault.insert("json", json::Object{{"title", "One or more validation errors occurred."},
                                          {"status", 400},
                                          {"errors", json::Object{{"Name", json::Array{"The name is taken."}}}}});
    } else {
        fault.insert("status", 500);
    }
    return fault;
}

} // namespace

// All test functions share one window and one sandbox, started once in initTestCase. init brings
// the window back to a known state before each of them, but the records made by earlier tests stay
// in the sandbox. A test therefore finds its own record by name and compares with a list it read
// itself, and does not count on fixed positions or totals.
class TestLookupScreens : public QObject {
    Q_OBJECT

    lookups::Window w;
    // The sandbox's working tenant, under which recordNames reads. It is empty until initTestCase
    // has started the sandbox.
    QString north;

    QQuickItem *item(const QString &name) const { return w.item(name); }
    QObject *cubit(const QString &name) const { return w.object(name); }
    // Reads the holder's list property and keeps the "name" of each row, in the holder's order.
    // This is what the client believes, while recordNames tells what the service holds. The cubit
    // must exist, as its pointer is not checked; a row without a name gives an empty string, so
    // positions still match the rows.
    QStringList rowsOf(const QString &cubitName, const char *list) const
    {
        QStringList names;
        for (const QVariant &row : cubit(cubitName)->property(list).toList())
            names << row.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    // Reads the records straight from the sandbox, past the screen and its holder, so a test can
    // tell a change that was really stored from one that is merely shown. Fields have the
    // service's spelling here, "Name", where the holder's rows have "name".
    QStringList recordNames(const QString &collection)
    {
        QStringList out;
        for (const json::Object &record : w.sandbox->records(collection, north))
            out << vtl::test::fieldText(record.find(u"Name"));
        return out;
    }
    // Lists the requests to the fleet since the journal was last cleared, without the reads, so
    // that a list loading again does not count as a change. A target is cut to its first path
    // segment: "/Pools/7" splits into an empty part, "Pools" and "7", which makes "DELETE Pools".
    // Tests clear the journal just before the action they count.
    QStringList fleetWrites()
    {
        QStringList out;
        for (const JournalEntry &e : w.sandbox->journal(QStringLiteral("fleet")))
            if (e.method != QLatin1String("GET"))
                out << e.method + u' ' + e.target.section(u'/', 1, 1);
        return out;
    }
    // Waits for the row's delegate: on a loaded machine the grid lays out after its model fills.
    QQuickItem *row(const QString &gridName, int index) const
    {
        // The grid and its delegate are looked up anew on each try, by a name such as "gridRow:3",
        // so a grid that is rebuilt while waiting does no harm. When the wait runs out without a
        // delegate the result is null, which callers check or wait on once more.
        QQuickItem *found = nullptr;
        waitFor([&] { return (found = frame::item(item(gridName), QStringLiteral("gridRow:") + QString::number(index))); });
        return found;
    }
    // The grid must be on the screen, as its pointer is used unchecked.
    int current(const QString &gridName) const { return item(gridName)->property("currentIndex").toInt(); }
    // A click acts once it can no longer become a double click.
    void settle() const { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150); }
    // The position is worked out at the moment of the click, in scene coordinates, so the row must
    // already be laid out where it will stay. The event goes to the window at that point, and
    // whatever lies on top there receives it.
    void doubleClick(QQuickItem *target) const
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseDClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Waits up to three seconds for the item to exist and to be showing, since a dialog is created
    // some time after the click that asks for it. The result is null if no item of that name
    // turned up, so callers verify it before use.
    QQuickItem *dialog(const QString &name) const
    {
        QQuickItem *found = nullptr;
        waitFor([&] { return (found = frame::item(w.window, name)) != nullptr && frame::showing(found); }, 3000);
        return found;
    }
    // Waits until the window holds no item of that name at all; a dialog that is hidden or still
    // fading out is not gone yet. Once this returns true, a plain pointer to the dialog taken
    // earlier must not be used again.
    bool dialogGone(const QString &name) const
    {
        return waitFor([&] { return frame::item(w.window, name) == nullptr; });
    }
    QQuickItem *inDialog(QQuickItem *d, const QString &name) const { return frame::item(d, name); }
    QString fieldText(QQuickItem *d) const
    {
        return inDialog(d, QStringLiteral("nameField"))->property("text").toString();
    }
    // Callers expect the field to hold just this name afterwards, also on a rename, where it opens
    // with the record's old name.
    void typeName(QQuickItem *d, const QString &name) const
    {
        frame::typeInto(inDialog(d, QStringLiteral("nameField")), name);
    }
    // Rows start 57 below the table's top and are 48 apart, so the middle of row n is at 56 + 1 +
    // 48 * n + 24. For the first row that is 81. A click there opens the record's dialog.
    void clickFirstCaseType() const
    {
        QQuickItem *table = item(QStringLiteral("caseTypesTable"));
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, table->mapToScene(QPointF(40, 56 + 1 + 24)).toPoint());
    }
    // The names of the holder's loaded records, in the order its grid or table shows them.
    QStringList shownNames(const QString &cubitName) const
    {
        // Any name other than the first two is taken for the case types, so this serves just the
        // three lookup holders. The tests on vehicles and persons must not call it, and they make
        // no record whose name would need it.
        const char *list = cubitName == u"poolsCubit" ? "pools"
                         : cubitName == u"vehicleTypesCubit" ? "vehicleTypes" : "caseTypes";
        return rowsOf(cubitName, list);
    }
    // The row of a sortable table, scrolled into view and laid out.
    QQuickItem *tableRow(const QString &tableName, int index) const
    {
        QQuickItem *found = nullptr;
        // Everything is repeated on each try, as the table or its view may not exist yet. A view
        // creates delegates for the rows in or near sight, so it is scrolled to the index before
        // the delegate is asked for; without that, a row far down would come back null. A delegate
        // without a size is not accepted, because a click on its middle would miss.
        waitFor([&] {
            QQuickItem *table = item(tableName);
            QObject *view = table ? table->property("rowView").value<QObject *>() : nullptr;
            if (!view)
                return false;
            QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
            return found != nullptr && found->width() > 0 && found->height() > 0;
        });
        return found;
    }
    QVariant inWindow(const QString &script) const
    {
        // The window is the scope object, so a script can name its properties directly, as
        // "contentItem" below. A script that fails gives an invalid value, which reads as 0 or
        // false in the callers.
        QQmlExpression expression(qmlContext(w.window), w.window, script);
        return expression.evaluate();
    }
    // Dialogs, alerts and sheets open on the window.
    int openSurfaces() const { return inWindow(QStringLiteral("Util.openCount")).toInt(); }
    // Every open surface has ended its opening transition.
    bool openSurfacesSettled() const
    {
        // every() is true for an empty list, so this says nothing about whether a dialog is there.
        // Callers first wait for the dialog itself and then for this, so that clicks are aimed at
        // buttons that have stopped moving.
        return inWindow(QStringLiteral("Util.surfaces(contentItem).every(s => s.opened)")).toBool();
    }
    // Numbers the records and the typed names of the whole run. It is not set back between tests,
    // because records made by one test are still in the sandbox in the next: the names "Spare 1"
    // and "Late Answer 2" can come from one test, and a later one goes on from 3.
    int m_made = 0;
    // A record nothing refers to (so that its delete goes through), made through the holder: the
    // setting of a test, not what it tests.
    bool makeRecord(const QString &route, const QString &cubitName, const QString &name)
    {
        const char *start = route == u"/pools" ? "startCreatePool"
                          : route == u"/vehicletypes" ? "startCreateVehicleType" : "startCreateCaseType";
        // Stays null if the holder has no such method or the call fails; then nothing is waited
        // for and the result is false.
        ChangeRequest *request = nullptr;
        const bool started = QMetaObject::invokeMethod(cubit(cubitName), start, Q_RETURN_ARG(ChangeRequest *, request),
                                                       Q_ARG(QString, name));
        // The caller owns the request it gets back. It is kept to the end of the function, so it
        // outlives the wait in which its answer arrives and the list shows the new name, and is
        // deleted on either outcome.
        const std::unique_ptr<ChangeRequest> owned(request);
        return started && waitFor([&] { return shownNames(cubitName).contains(name); });
    }
    // Opens the record at that row of a grid (a double click) or a table (a click); "select:" a
    // grid row is clicked twice, which selects it.
    bool openRecord(const QString &opener, int at)
    {
        // The part after the first colon names the view: "row:poolsGridView" gives
        // "poolsGridView". Whether it ends in "Table" decides how the row is found and how it is
        // opened. The result says that the row was there and the clicks were sent, not that a
        // dialog appeared, so callers wait for the dialog themselves.
        const QString view = opener.section(u':', 1);
        QQuickItem *r = view.endsWith(u"Table") ? tableRow(view, at) : row(view, at);
        if (!r)
            return false;
        // Keeps the coming click apart from any earlier one; two clicks within the double-click
        // interval would count as a double click and open the record instead.
        settle();
        if (opener.startsWith(u"select:")) {
            frame::click(r);
            settle();
            frame::click(r);
            settle();
        } else if (view.endsWith(u"Table")) {
            QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, r->mapToScene(QPointF(30, r->height() / 2)).toPoint());
        } else {
            doubleClick(r);
        }
        return true;
    }

    bool openPools() { return w.open(QStringLiteral("/pools"), QStringLiteral("poolsCubit")); }
    bool openTypes() { return w.open(QStringLiteral("/vehicletypes"), QStringLiteral("vehicleTypesCubit")); }
    bool openCaseTypes() { return w.open(QStringLiteral("/casetypes"), QStringLiteral("caseTypesCubit")); }
    // A reload may still be running when a dialog has closed, so tests wait here before they
    // compare the list.
    bool loaded(const QString &cubitName) const
    {
        return waitFor([&] { return cubit(cubitName)->property("phase").toString() == QLatin1String("loaded"); });
    }

private slots:
    // Qt Test runs this once before the tests and runs none of them if it fails. The tenant is
    // asked for after the start because the sandbox exists only from then on.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_lookup_screens"));
        QVERIFY(w.start());
        north = w.sandbox->workingTenant();
    }

    // Qt Test runs this before each test function and each of its data rows. It closes what is
    // left open, waits for that to leave the screen, and then resets faults, size and route. The
    // five attempts bound the loop, so a surface that refuses to close ends in the failed check
    // below and not in an endless loop.
    void init()
    {
        // Whatever a failed test left open goes first.
        for (int i = 0; i < 5 && openSurfaces() > 0; ++i)
            inWindow(QStringLiteral("Util.pop(contentItem)"));
        // Every surface gone, also those still fading out.
        QVERIFY(waitFor([&] { return inWindow(QStringLiteral("Util.onScreenCount")).toInt() == 0; }));
        // The faults go before the navigation, so that nothing loaded on the way home meets a
        // failure meant for the previous test.
        w.sandbox->clearFaults();
        w.window->resize(1400, 900);
        w.navigate(QStringLiteral("/home"));
        QVERIFY(waitFor([&] { return w.path() == QLatin1String("/home"); }));
    }

    // The first row is current once drawn, without a select; a click on another row only makes
    // it current; a click on the current row, or Enter, selects it; Escape selects nothing; a
    // double click opens "Edit Pool" and changes neither.
    void poolsGridSelection()
    {
        QVERIFY(openPools());
        const QString grid = QStringLiteral("poolsGridView");
        QVERIFY(waitFor([&] { return current(grid) == 0; }));
        QObject *pools = cubit(QStringLiteral("poolsCubit"));
        // With nothing selected the map has no "name", so this gives an empty string, which is
        // what the checks before the first select compare with.
        const auto selectedName = [&] { return pools->property("selectedPool").toMap().value("name").toString(); };
        QCOMPARE(selectedName(), QString());
        const QStringList names = rowsOf(QStringLiteral("poolsCubit"), "pools");

        // The waits after each click are part of the test. The first click makes row 1 current and
        // the second, on the row that is now current, selects it; without a pause between them the
        // pair would be a double click and open the dialog.
        frame::click(row(grid, 1));
        settle();
        QCOMPARE(current(grid), 1);
        QCOMPARE(selectedName(), QString());
        frame::click(row(grid, 1));
        settle();
        QCOMPARE(selectedName(), names.at(1));

        // Keys need no such wait, as no second press is waited for: the current row and the
        // selection are compared right after each key.
        QTest::keyClick(w.window, Qt::Key_Down);
        QCOMPARE(current(grid), 2);
        QTest::keyClick(w.window, Qt::Key_Return);
        QCOMPARE(selectedName(), names.at(2));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QCOMPARE(selectedName(), names.at(2));
        QCOMPARE(current(grid), 2);

        // This needs at least four pools in the sandbox, as names.at(3) is read below. Row 3 is
        // neither current nor selected, so a double click that changed either would show.
        doubleClick(row(grid, 3));
        QQuickItem *d = dialog(QStringLiteral("poolDialog"));
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(), QStringLiteral("Edit Pool"));
        QCOMPARE(fieldText(d), names.at(3));
        // Waits out the double-click interval with the dialog open, so that a single-click action
        // that comes late would have changed the current row before it is compared.
        settle();
        QCOMPARE(current(grid), 2);
        QCOMPARE(selectedName(), names.at(2));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(dialogGone(QStringLiteral("poolDialog")));
    }

    // Create with the keyboard alone (the name field has the focus, Enter confirms), rename with
    // Confirm, delete with the dialog's delete icon; each waits for the change, and a fresh read
    // of the service agrees.
    void poolsCreateRenameDelete()
    {
        QVERIFY(openPools());
        frame::click(item(QStringLiteral("newPoolButton")));
        QQuickItem *d = dialog(QStringLiteral("poolDialog"));
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(), QStringLiteral("Create Pool"));
        // A pool that does not exist yet cannot be deleted, so the create dialog has no delete
        // button; the edit dialog further down does.
        QVERIFY(!inDialog(d, QStringLiteral("dialogDeleteButton")));
        // The next keys go to whatever has the focus, not to a given item. Without this wait,
        // letters typed too early would be lost and the name would come out short.
        QVERIFY(waitFor([&] { return inDialog(d, QStringLiteral("nameField"))->property("controller").value<QQuickItem *>()->hasActiveFocus(); }));
        frame::typeText(w.window, QStringLiteral("View Pool"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(dialogGone(QStringLiteral("poolDialog")));
        QVERIFY(loaded(QStringLiteral("poolsCubit")));
        QVERIFY(recordNames(QStringLiteral("pools")).contains(QStringLiteral("View Pool")));
        // The position is used for all the steps that follow. The rename must leave the pool in
        // its place, as the check after it reads the same index and the delete double-clicks the
        // same row.
        const int at = rowsOf(QStringLiteral("poolsCubit"), "pools").indexOf(QStringLiteral("View Pool"));
        QVERIFY(at >= 0);

        QVERIFY(waitFor([&] { return row(QStringLiteral("poolsGridView"), at) != nullptr; }));
        doubleClick(row(QStringLiteral("poolsGridView"), at));
        d = dialog(QStringLiteral("poolDialog"));
        QVERIFY(d);
        typeName(d, QStringLiteral("Viewed Pool"));
        frame::click(inDialog(d, QStringLiteral("dialogConfirmButton")));
        QVERIFY(dialogGone(QStringLiteral("poolDialog")));
        QVERIFY(loaded(QStringLiteral("poolsCubit")));
        QCOMPARE(rowsOf(QStringLiteral("poolsCubit"), "pools").at(at), QStringLiteral("Viewed Pool"));
        QVERIFY(recordNames(QStringLiteral("pools")).contains(QStringLiteral("Viewed Pool")));

        QVERIFY(waitFor([&] { return row(QStringLiteral("poolsGridView"), at) != nullptr; }));
        doubleClick(row(QStringLiteral("poolsGridView"), at));
        d = dialog(QStringLiteral("poolDialog"));
        QVERIFY(d);
        // Drops the create and the rename from the journal, so that the delete below must be the
        // one write found.
        w.sandbox->clearJournal();
        frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
        QVERIFY(dialogGone(QStringLiteral("poolDialog")));
        QCOMPARE(fleetWrites(), QStringList({"DELETE Pools"}));
        QVERIFY(loaded(QStringLiteral("poolsCubit")));
        QVERIFY(!rowsOf(QStringLiteral("poolsCubit"), "pools").contains(QStringLiteral("Viewed Pool")));
        QVERIFY(!recordNames(QStringLiteral("pools")).contains(QStringLiteral("Viewed Pool")));
    }

    // The service refuses, fails or drops a create or a rename: the dialog stays with the typed
    // name and says why; the list and the service are as they were.
    void failedChangeKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        // The three creates meet each of the three faults, which makes nine rows; the three
        // renames below meet one fault each. An empty opener marks a rename: there is no button to
        // click, the first record is opened instead.
        for (const char *fault : {"400", "500", "drop"}) {
            QTest::addRow("pool create %s", fault) << "/pools" << "poolsCubit" << "pools" << "newPoolButton"
                                                   << "poolDialog" << "/Pools" << fault;
            QTest::addRow("vehicle type create %s", fault) << "/vehicletypes" << "vehicleTypesCubit" << "vehicleTypes"
                                                           << "newTypeButton" << "vehicleTypeDialog"
                                                           << "/VehicleTypes" << fault;
            QTest::addRow("case type create %s", fault) << "/casetypes" << "caseTypesCubit" << "caseTypes"
                                                        << "newCaseTypeButton" << "caseTypeDialog" << "/CaseTypes"
                                                        << fault;
        }
        QTest::addRow("pool rename 400") << "/pools" << "poolsCubit" << "pools" << "" << "poolDialog" << "/Pools"
                                         << "400";
        QTest::addRow("vehicle type rename drop") << "/vehicletypes" << "vehicleTypesCubit" << "vehicleTypes" << ""
                                                  << "vehicleTypeDialog" << "/VehicleTypes" << "drop";
        QTest::addRow("case type rename 500") << "/casetypes" << "caseTypesCubit" << "caseTypes" << ""
                                              << "caseTypeDialog" << "/CaseTypes" << "500";
    }
    void failedChangeKeepsTheDialog()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, list);
        QFETCH(QString, opener);
        QFETCH(QString, dialogName);
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QVERIFY(w.open(route, cubitName));
        // The list from before the change is what the screen must still show after the failure.
        const QStringList before = rowsOf(cubitName, list.toLatin1());
        const bool rename = opener.isEmpty();
        if (rename) {
            // The first case type opens with a single click in its table, while pools and vehicle
            // types open with a double click in their grids.
            if (route == QLatin1String("/casetypes")) {
                clickFirstCaseType();
            } else {
                const QString grid = route == QLatin1String("/pools") ? QStringLiteral("poolsGridView")
                                                                      : QStringLiteral("vehicleTypesGridView");
                QVERIFY(waitFor([&] { return row(grid, 0) != nullptr; }));
                doubleClick(row(grid, 0));
            }
        } else {
            frame::click(item(opener));
        }
        QQuickItem *d = dialog(dialogName);
        QVERIFY(d);
        // The fault is set once the dialog is open and matches by method, PUT for a rename and
        // POST for a create. Reads are not touched, so the list can still load while the change
        // keeps failing.
        w.sandbox->addFault(faultFor(fault, rename ? QStringLiteral("PUT") : QStringLiteral("POST"), path));
        typeName(d, QStringLiteral("Refused Name"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QQuickItem *error = nullptr;
        QVERIFY(waitFor([&] {
            error = inDialog(d, QStringLiteral("dialogErrorText"));
            return error && !error->property("text").toString().isEmpty();
        }));
        // The wording is known just for the 400, whose message comes from faultFor. For the other
        // two faults the loop above has already checked that there is some text.
        if (fault == QLatin1String("400"))
            QCOMPARE(error->property("text").toString(), QStringLiteral("The name is taken."));
        QVERIFY(frame::showing(d));
        QCOMPARE(fieldText(d), QStringLiteral("Refused Name"));
        QVERIFY(loaded(cubitName));
        QCOMPARE(rowsOf(cubitName, list.toLatin1()), before);
        // The dialog still works: Cancel closes it and nothing changed on the service.
        frame::click(inDialog(d, QStringLiteral("dialogCancelButton")));
        QVERIFY(dialogGone(dialogName));
        w.sandbox->clearFaults();
        // The path also names the sandbox's collection: "/VehicleTypes" without its slash and in
        // lower case is "vehicletypes". It is read after the dialog has closed, and the typed name
        // must not have been stored.
        QVERIFY(!recordNames(path.mid(1).toLower()).contains(QStringLiteral("Refused Name")));
    }

    // Pools, vehicle types and case types still in use: the service refuses the delete (409) with
    // its reason. The list stays on the screen, the reason is shown in an alert over it, and the
    // record stays.
    void refusedDeleteKeepsTheListAndTellsWhy_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shown");     // the grid or table that must stay
        QTest::addColumn<QString>("errorView");
        QTest::addColumn<QString>("collection");
        QTest::newRow("pools") << "/pools" << "poolsCubit" << "pools" << "poolsGridView" << "poolsError" << "pools";
        QTest::newRow("vehicle types") << "/vehicletypes" << "vehicleTypesCubit" << "vehicleTypes"
                                       << "vehicleTypesGridView" << "vehicleTypesError" << "vehicletypes";
        QTest::newRow("case types") << "/casetypes" << "caseTypesCubit" << "caseTypes" << "caseTypesTable"
                                    << "caseTypesError" << "casetypes";
    }
    void refusedDeleteKeepsTheListAndTellsWhy()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, list);
        QFETCH(QString, shown);
        QFETCH(QString, errorView);
        QFETCH(QString, collection);
        QVERIFY(w.open(route, cubitName));
        const QStringList before = rowsOf(cubitName, list.toLatin1());
        // No fault is set in this test: the sandbox itself refuses, because the first record of
        // each list is in use. That record has to stay in use in the sandbox's data, and the list
        // must not be empty, for the test to hold.
        const QString used = before.first();
        w.sandbox->clearJournal();
        if (route == u"/pools") {
            QVERIFY(waitFor([&] { return row(QStringLiteral("poolsGridView"), 0) != nullptr; }));
            doubleClick(row(QStringLiteral("poolsGridView"), 0));
            QQuickItem *d = dialog(QStringLiteral("poolDialog"));
            QVERIFY(d);
            frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
            QVERIFY(dialogGone(QStringLiteral("poolDialog")));
        } else if (route == u"/vehicletypes") {
            QVERIFY(waitFor([&] { return row(QStringLiteral("vehicleTypesGridView"), 0) != nullptr; }));
            settle();
            // Row 0 is already the current row of a freshly drawn grid, so this one click selects
            // it, and "Delete type" then has something to act on.
            frame::click(row(QStringLiteral("vehicleTypesGridView"), 0));
            settle();
            frame::click(item(QStringLiteral("deleteTypeButton")));
        } else {
            clickFirstCaseType();
            QQuickItem *d = dialog(QStringLiteral("caseTypeDialog"));
            QVERIFY(d);
            frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
            QQuickItem *alert = dialog(QStringLiteral("caseTypeDeleteAlert"));
            QVERIFY(alert);
            // A case type is deleted only after a question, so there are two surfaces to close:
            // the alert and the dialog beneath it. Pools and vehicle types send their delete at
            // once.
            frame::click(frame::item(alert, QStringLiteral("alertConfirmButton")));
            QVERIFY(dialogGone(QStringLiteral("caseTypeDialog")));
            QVERIFY(dialogGone(QStringLiteral("caseTypeDeleteAlert")));
        }
        // The service's reason, where the user sees it: on the window, with a size.
        QQuickItem *reason = nullptr;
        // The whole window is searched, since the dialog that started the delete has closed and
        // the alert's text is not known by a name. The message is matched by its beginning, as
        // what refers to the record differs from one collection to another.
        QVERIFY(waitFor([&] {
            reason = frame::findItem(w.window, [](QQuickItem *i) {
                return i->inherits("QQuickText")
                    && i->property("text").toString().startsWith(QLatin1String("The record is still referenced by"));
            });
            return reason != nullptr && frame::showing(reason);
        }));
        // Being visible does not prove that the user can read it: a text could have no size or lie
        // partly outside. Its rectangle is taken in scene coordinates and must fit wholly inside
        // the window, which init has set to 1400x900.
        const QRectF at = reason->mapRectToScene(QRectF(0, 0, reason->width(), reason->height()));
        QVERIFY2(at.width() > 0 && at.height() > 0, "the reason has no size");
        QVERIFY2(QRectF(0, 0, w.window->width(), w.window->height()).contains(at), "the reason lies outside the window");
        // The list stays, and no error view replaces it.
        QVERIFY(loaded(cubitName));
        QCOMPARE(rowsOf(cubitName, list.toLatin1()), before);
        QVERIFY(frame::showing(item(shown)));
        QVERIFY(!frame::showing(item(errorView)));
        // The refused delete was sent once and not tried again.
        QCOMPARE(fleetWrites().size(), 1);
        QVERIFY(recordNames(collection).contains(used));
        // The alert closes like any titled message; the list is still usable.
        const QPointer<QQuickItem> alertText(reason);
        QTest::keyClick(w.window, Qt::Key_Escape);
        // The text may be destroyed together with its alert. The guarded pointer turns null then,
        // which counts as closed; a plain pointer would be read after its item is gone.
        QVERIFY(waitFor([&] { return !alertText || !frame::showing(alertText); }));
    }

    // A change whose connection drops before the answer: sent once, the user reads that it may or
    // may not have been saved (in the dialog, or for a delete in the alert), and the list is
    // loaded again to show what the service holds.
    void lostChangeIsToldAndTheListReloaded_data()
    {
        // The method alone picks the case, as the test ties each to one screen: POST to the pools,
        // PUT to the vehicle types and DELETE to the case types.
        QTest::addColumn<QString>("method");
        QTest::newRow("pool create") << "POST";
        QTest::newRow("vehicle type rename") << "PUT";
        QTest::newRow("case type delete") << "DELETE";
    }
    void lostChangeIsToldAndTheListReloaded()
    {
        QFETCH(QString, method);
        const QString lost = QStringLiteral("The connection was lost; the change may or may not have been saved.");
        QString path;
        QQuickItem *d = nullptr;
        if (method == u"POST") {
            QVERIFY(openPools());
            path = QStringLiteral("/Pools");
            frame::click(item(QStringLiteral("newPoolButton")));
            d = dialog(QStringLiteral("poolDialog"));
        } else if (method == u"PUT") {
            QVERIFY(openTypes());
            path = QStringLiteral("/VehicleTypes");
            QVERIFY(waitFor([&] { return row(QStringLiteral("vehicleTypesGridView"), 0) != nullptr; }));
            doubleClick(row(QStringLiteral("vehicleTypesGridView"), 0));
            d = dialog(QStringLiteral("vehicleTypeDialog"));
        } else {
            QVERIFY(openCaseTypes());
            path = QStringLiteral("/CaseTypes");
            clickFirstCaseType();
            d = dialog(QStringLiteral("caseTypeDialog"));
        }
        QVERIFY(d);
        // Without a status the fault just drops the connection, so the client cannot know whether
        // the change was made. It applies to the one method, so the read that must follow gets its
        // normal answer.
        w.sandbox->addFault({{"listener", "fleet"}, {"method", method}, {"path", path}, {"drop", true}});
        w.sandbox->clearJournal();
        QQuickItem *told = nullptr;
        if (method == u"DELETE") {
            frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
            QQuickItem *alert = dialog(QStringLiteral("caseTypeDeleteAlert"));
            QVERIFY(alert);
            frame::click(frame::item(alert, QStringLiteral("alertConfirmButton")));
            // For a delete the message is in an alert over the list, so it is searched for in the
            // whole window and compared in full. For the other two methods it has to be the error
            // text of the dialog that is still open.
            QVERIFY(waitFor([&] {
                told = frame::findItem(w.window, [&](QQuickItem *i) {
                    return i->inherits("QQuickText") && i->property("text").toString() == lost;
                });
                return told && frame::showing(told);
            }));
        } else {
            typeName(d, QStringLiteral("Maybe Saved"));
            QTest::keyClick(w.window, Qt::Key_Return);
            QVERIFY(waitFor([&] {
                told = inDialog(d, QStringLiteral("dialogErrorText"));
                return told && told->property("text").toString() == lost;
            }));
        }
        const QRectF at = told->mapRectToScene(QRectF(0, 0, told->width(), told->height()));
        QVERIFY(at.width() > 0 && at.height() > 0);
        QVERIFY(QRectF(0, 0, w.window->width(), w.window->height()).contains(at));
        // Sent once, then the list loaded again.
        QStringList sent;
        // Unlike fleetWrites this keeps the reads, because the reload is part of what is tested.
        // It waits for two requests and then compares the whole list in order, for the pool create
        // "POST Pools" and "GET Pools". A change sent again would show up as a second POST.
        QVERIFY(waitFor([&] {
            sent.clear();
            for (const JournalEntry &e : w.sandbox->journal(QStringLiteral("fleet")))
                sent << e.method + u' ' + e.target.section(u'/', 1, 1);
            return sent.size() >= 2;
        }));
        QCOMPARE(sent, (QStringList{method + u' ' + path.mid(1), QStringLiteral("GET ") + path.mid(1)}));
        w.sandbox->clearFaults();
        if (method == u"DELETE") {
            QVERIFY(dialogGone(QStringLiteral("caseTypeDialog")));
            const QPointer<QQuickItem> alertText(told);
            QTest::keyClick(w.window, Qt::Key_Escape);
            QVERIFY(waitFor([&] { return !alertText || !frame::showing(alertText); }));
        } else {
            // The name is copied before the click, since the dialog it is read from is destroyed
            // by the time dialogGone returns true.
            const QString name = d->objectName();
            frame::click(inDialog(d, QStringLiteral("dialogCancelButton")));
            QVERIFY(dialogGone(name));
        }
    }

    // "Delete type" acts on the last selected type, not on the current row or a double-clicked
    // one; before any select it sends nothing; after a delete it sends nothing again.
    void vehicleTypesDeleteActsOnTheSelection()
    {
        QVERIFY(openTypes());
        w.sandbox->clearJournal();
        frame::click(item(QStringLiteral("deleteTypeButton")));
        // That nothing is sent cannot be waited for, so a fixed time is allowed for a request to
        // appear in the journal.
        QTest::qWait(300);
        QVERIFY(fleetWrites().isEmpty());

        frame::click(item(QStringLiteral("newTypeButton")));
        QQuickItem *d = dialog(QStringLiteral("vehicleTypeDialog"));
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(),
                 QStringLiteral("Create VehicleType"));
        frame::typeText(w.window, QStringLiteral("Cargo Bike"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(dialogGone(QStringLiteral("vehicleTypeDialog")));
        QVERIFY(loaded(QStringLiteral("vehicleTypesCubit")));
        const QStringList names = rowsOf(QStringLiteral("vehicleTypesCubit"), "vehicleTypes");
        const int bike = names.indexOf(QStringLiteral("Cargo Bike"));
        // The new type must not be in row 0. That row is current when the grid is drawn and is
        // double-clicked below, so a delete of the wrong row could not be told from the right one.
        QVERIFY(bike > 0);

        const QString grid = QStringLiteral("vehicleTypesGridView");
        QVERIFY(waitFor([&] { return row(grid, bike) != nullptr; }));
        // The first click makes the row current and the second selects it; the waits keep the two
        // from becoming a double click.
        frame::click(row(grid, bike));
        settle();
        frame::click(row(grid, bike));
        settle();
        // Opens another type while "Cargo Bike" is selected. The delete further down must still
        // take the selected one.
        doubleClick(row(grid, 0));
        d = dialog(QStringLiteral("vehicleTypeDialog"));
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(),
                 QStringLiteral("Edit VehicleType"));
        // Unlike the pool dialog, this one has no delete button even when it edits: a vehicle type
        // is deleted from the screen.
        QVERIFY(!inDialog(d, QStringLiteral("dialogDeleteButton")));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(dialogGone(QStringLiteral("vehicleTypeDialog")));

        w.sandbox->clearJournal();
        frame::click(item(QStringLiteral("deleteTypeButton")));
        // The journal is read once the list has lost the name, when the delete has been answered;
        // it must then hold that one write.
        QVERIFY(waitFor([&] { return !rowsOf(QStringLiteral("vehicleTypesCubit"), "vehicleTypes").contains("Cargo Bike"); }));
        QCOMPARE(fleetWrites(), QStringList({"DELETE VehicleTypes"}));
        QVERIFY(!recordNames(QStringLiteral("vehicletypes")).contains(QStringLiteral("Cargo Bike")));
        QVERIFY(loaded(QStringLiteral("vehicleTypesCubit")));
        w.sandbox->clearJournal();
        // The selection went with the deleted type, so the button has nothing left to act on and
        // the journal stays empty.
        frame::click(item(QStringLiteral("deleteTypeButton")));
        QTest::qWait(300);
        QVERIFY(fleetWrites().isEmpty());
    }

    // Both grids from the keyboard alone: the arrows move the current row, Enter selects it, F2
    // opens it to rename as a double click does, and the Delete key deletes it. "Delete type"
    // stays inert while no type is selected.
    void gridsByKeyboard_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("editTitle");
        QTest::addColumn<QString>("write");
        QTest::newRow("pools") << "/pools" << "poolsCubit" << "poolsGridView" << "pools" << "newPoolButton"
                               << "poolDialog" << "Edit Pool" << "DELETE Pools";
        QTest::newRow("vehicle types") << "/vehicletypes" << "vehicleTypesCubit" << "vehicleTypesGridView"
                                       << "vehicleTypes" << "newTypeButton" << "vehicleTypeDialog"
                                       << "Edit VehicleType" << "DELETE VehicleTypes";
    }
    void gridsByKeyboard()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, grid);
        QFETCH(QString, list);
        QFETCH(QString, opener);
        QFETCH(QString, dialogName);
        QFETCH(QString, editTitle);
        QFETCH(QString, write);
        QVERIFY(w.open(route, cubitName));
        // Only one of the two screens has this button. On the pools screen the lookup gives null
        // and the check is skipped.
        if (QQuickItem *deleteType = item(QStringLiteral("deleteTypeButton")))
            QVERIFY(!deleteType->isEnabled());

        frame::click(item(opener));
        QQuickItem *d = dialog(dialogName);
        QVERIFY(d);
        frame::typeText(w.window, QStringLiteral("Keyed In"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(dialogGone(dialogName));
        QVERIFY(loaded(cubitName));
        // Kept in a variable because rowsOf takes a bare pointer to the property name, and the
        // wait near the end uses it again on each try. The bytes must live as long as that.
        const QByteArray listName = list.toLatin1();
        const QStringList names = rowsOf(cubitName, listName.constData());
        const int at = names.indexOf(QStringLiteral("Keyed In"));
        // At position 0 the arrow keys would have nothing to do, and the test would not show that
        // they move the current row.
        QVERIFY(at > 0);
        // The grid has to have the focus back from the closed dialog and start again at row 0
        // after the reload. The count of key presses below is right only from there, and keys sent
        // earlier would go elsewhere.
        QVERIFY(waitFor([&] { return current(grid) == 0 && item(grid)->hasActiveFocus(); }));

        // One press for each row from 0 to the new record: at position 4 these are four presses.
        for (int i = 0; i < at; ++i)
            QTest::keyClick(w.window, Qt::Key_Down);
        QCOMPARE(current(grid), at);
        QTest::keyClick(w.window, Qt::Key_Return);
        const QString selectedMember = list == QLatin1String("pools") ? "selectedPool" : "selectedVehicleType";
        QCOMPARE(cubit(cubitName)->property(selectedMember.toLatin1()).toMap().value("name").toString(),
                 QStringLiteral("Keyed In"));
        if (QQuickItem *deleteType = item(QStringLiteral("deleteTypeButton")))
            QVERIFY(deleteType->isEnabled());

        QTest::keyClick(w.window, Qt::Key_F2);
        d = dialog(dialogName);
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(), editTitle);
        QCOMPARE(fieldText(d), QStringLiteral("Keyed In"));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(dialogGone(dialogName));
        // The Delete key below must reach the grid, so the focus has to be back from the dialog
        // first. The current row has to be the same as before F2, as the dialog was left without a
        // change.
        QVERIFY(waitFor([&] { return item(grid)->hasActiveFocus(); }));
        QCOMPARE(current(grid), at);

        w.sandbox->clearJournal();
        QTest::keyClick(w.window, Qt::Key_Delete);
        QVERIFY(waitFor([&] { return !rowsOf(cubitName, listName.constData()).contains(QStringLiteral("Keyed In")); }));
        QCOMPARE(fleetWrites(), QStringList{write});
        QVERIFY(loaded(cubitName));
    }

    // The table opens in the service's order with "Name" ascending marked; the first tap sorts
    // descending, the next ascending. Create, rename; the delete alert's Cancel keeps the dialog,
    // its Confirm deletes and closes both.
    void caseTypesSortCreateRenameDelete()
    {
        QVERIFY(openCaseTypes());
        const QStringList service = rowsOf(QStringLiteral("caseTypesCubit"), "caseTypes");
        QQuickItem *table = item(QStringLiteral("caseTypesTable"));
        // Reads the order of the table itself, by the first cell of each row, where rowsOf gives
        // the order of the holder. The lambda holds the table variable by reference, so after the
        // variable is set again below it reads the table found then.
        const auto shown = [&] {
            QStringList out;
            for (const QVariant &r : table->property("rows").toList())
                out << r.toList().first().toString();
            return out;
        };
        QCOMPARE(shown(), service);
        // The mark says ascending although the rows are still in the order the service sent. This
        // is why the first tap on the heading gives descending.
        QVERIFY(table->property("sortAscending").toBool());
        QStringList descending = service;
        std::sort(descending.begin(), descending.end(), std::greater<QString>());
        // The heading fills the space above the rows, so a point 28 below the table's top is in
        // its middle.
        const QPointF heading = table->mapToScene(QPointF(40, 28));
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, heading.toPoint());
        QCOMPARE(shown(), descending);
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, heading.toPoint());
        // The same names turned around are in ascending order, which the second tap must give.
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(shown(), descending);

        frame::click(item(QStringLiteral("newCaseTypeButton")));
        QQuickItem *d = dialog(QStringLiteral("caseTypeDialog"));
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(),
                 QStringLiteral("Create Case Type"));
        frame::typeText(w.window, QStringLiteral("Wash"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(dialogGone(QStringLiteral("caseTypeDialog")));
        QVERIFY(loaded(QStringLiteral("caseTypesCubit")));
        QVERIFY(recordNames(QStringLiteral("casetypes")).contains(QStringLiteral("Wash")));
        // The reload keeps the user's sort (ascending by name now), the new case type in its place.
        table = item(QStringLiteral("caseTypesTable"));
        QStringList ascending = rowsOf(QStringLiteral("caseTypesCubit"), "caseTypes");
        std::sort(ascending.begin(), ascending.end());
        // If the service's order were already ascending, the next check would pass even with the
        // user's sort lost in the reload. This makes sure that the two orders differ.
        QVERIFY(ascending != rowsOf(QStringLiteral("caseTypesCubit"), "caseTypes"));
        QCOMPARE(shown(), ascending);
        QVERIFY(table->property("sortAscending").toBool());

        const int at = shown().indexOf(QStringLiteral("Wash"));
        // The row is found by its place in the table as sorted, not in the holder's list. At
        // position 2 its middle is 56 + 1 + 96 + 24 = 177 below the table's top. Nothing is
        // scrolled here, so the row has to be in sight.
        const QPointF cell = table->mapToScene(QPointF(40, 56 + 1 + 48 * at + 24));
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, cell.toPoint());
        d = dialog(QStringLiteral("caseTypeDialog"));
        QVERIFY(d);
        QCOMPARE(inDialog(d, QStringLiteral("dialogTitle"))->property("text").toString(),
                 QStringLiteral("Update Case Type"));
        QCOMPARE(fieldText(d), QStringLiteral("Wash"));
        typeName(d, QStringLiteral("Deep Wash"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(dialogGone(QStringLiteral("caseTypeDialog")));
        QVERIFY(loaded(QStringLiteral("caseTypesCubit")));
        QVERIFY(recordNames(QStringLiteral("casetypes")).contains(QStringLiteral("Deep Wash")));

        table = item(QStringLiteral("caseTypesTable"));
        // The place is worked out again, because the new name may have moved the record in the
        // sorted table.
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier,
                          table->mapToScene(QPointF(40, 56 + 1 + 48 * shown().indexOf("Deep Wash") + 24)).toPoint());
        d = dialog(QStringLiteral("caseTypeDialog"));
        QVERIFY(d);
        w.sandbox->clearJournal();
        frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
        QQuickItem *alert = dialog(QStringLiteral("caseTypeDeleteAlert"));
        QVERIFY(alert);
        // Cancel takes away the question alone: the dialog beneath must still show and nothing may
        // have been sent. The same dialog is then used for the delete that goes through.
        frame::click(frame::item(alert, QStringLiteral("alertCancelButton")));
        QVERIFY(dialogGone(QStringLiteral("caseTypeDeleteAlert")));
        QVERIFY(frame::showing(d));
        QVERIFY(fleetWrites().isEmpty());
        frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
        alert = dialog(QStringLiteral("caseTypeDeleteAlert"));
        QVERIFY(alert);
        // Here the question is answered with Enter, which has to act as its Confirm.
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(dialogGone(QStringLiteral("caseTypeDeleteAlert")));
        QVERIFY(dialogGone(QStringLiteral("caseTypeDialog")));
        QCOMPARE(fleetWrites(), QStringList({"DELETE CaseTypes"}));
        QVERIFY(loaded(QStringLiteral("caseTypesCubit")));
        QVERIFY(!recordNames(QStringLiteral("casetypes")).contains(QStringLiteral("Deep Wash")));
    }

    // The chips of the side sheet: two chosen, the filter hands over the first; the sheet reopened
    // on the same grid shows them chosen; with none chosen it only closes.
    void poolsFilterSheet()
    {
        QVERIFY(openPools());
        const QStringList names = rowsOf(QStringLiteral("poolsCubit"), "pools");
        frame::click(item(QStringLiteral("poolsFilterButton")));
        QQuickItem *sheet = dialog(QStringLiteral("poolsFilterSheet"));
        QVERIFY(sheet);
        // Gives the sheet time to come to rest, as the clicks below are aimed at where the chips
        // are at that moment.
        QTest::qWait(400);
        // The chips have no names of their own, so one is found by what it is: a checkable item
        // whose model entry has the wanted label. The result is null if the sheet offers no such
        // chip. The lookup is made again for each use, so no pointer is kept across a click.
        const auto chip = [&](const QString &label) {
            QQuickItem *found = nullptr;
            frame::visit(sheet, [&](QObject *o) {
                auto *i = qobject_cast<QQuickItem *>(o);
                if (i && i->property("checkable").toBool()
                    && i->property("modelData").toMap().value(QStringLiteral("label")).toString() == label) {
                    found = i;
                    return true;
                }
                return false;
            });
            return found;
        };
        QVERIFY(chip(names.at(2)));
        // The later name is clicked first on purpose of the check below: with names 2 and 0 chosen
        // in that order, the list must shrink to names.at(2). The first chip clicked counts, not
        // the first in the list.
        frame::click(chip(names.at(2)));
        frame::click(chip(names.at(0)));
        frame::click(frame::item(sheet, QStringLiteral("poolsFilterApply")));
        QVERIFY(dialogGone(QStringLiteral("poolsFilterSheet")));
        QVERIFY(waitFor([&] { return rowsOf(QStringLiteral("poolsCubit"), "pools") == QStringList{names.at(2)}; }));

        // A new grid: nothing chosen, and every pool of the working list offered again; the
        // filter with no chip shows the whole list again, without a request.
        frame::click(item(QStringLiteral("poolsFilterButton")));
        sheet = dialog(QStringLiteral("poolsFilterSheet"));
        QVERIFY(sheet);
        QTest::qWait(400);
        // While the grid shows one pool, the sheet still has to offer every name of the full list,
        // each of them unchecked.
        for (const QString &name : names) {
            QVERIFY2(chip(name), qPrintable(name));
            QVERIFY(!chip(name)->property("checked").toBool());
        }
        // From here the journal must stay empty, reads included: the full list has to come back
        // from what the client already holds.
        w.sandbox->clearJournal();
        frame::click(frame::item(sheet, QStringLiteral("poolsFilterApply")));
        QVERIFY(dialogGone(QStringLiteral("poolsFilterSheet")));
        QVERIFY(waitFor([&] { return rowsOf(QStringLiteral("poolsCubit"), "pools") == names; }));
        // The last row having a delegate shows that the grid, too, has been filled again and not
        // just the holder's list.
        QVERIFY(row(QStringLiteral("poolsGridView"), int(names.size()) - 1));
        QVERIFY(w.sandbox->journal(QStringLiteral("fleet")).isEmpty());
    }

    // Cancel and Confirm side by side above 483 of content, Cancel above Confirm below.
    void dialogButtonsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<bool>("sideBySide");
        // The width of the window alone does not decide: at 900 the pool and vehicle type dialogs
        // stack their buttons, while the case type dialog still has them side by side and stacks
        // them at 480.
        QTest::newRow("pool 1400") << 1400 << "/pools" << "poolsCubit" << "newPoolButton" << "poolDialog" << true;
        QTest::newRow("pool 900") << 900 << "/pools" << "poolsCubit" << "newPoolButton" << "poolDialog" << false;
        QTest::newRow("vehicle type 900") << 900 << "/vehicletypes" << "vehicleTypesCubit" << "newTypeButton"
                                          << "vehicleTypeDialog" << false;
        QTest::newRow("case type 900") << 900 << "/casetypes" << "caseTypesCubit" << "newCaseTypeButton"
                                       << "caseTypeDialog" << true;
        QTest::newRow("case type 480") << 480 << "/casetypes" << "caseTypesCubit" << "newCaseTypeButton"
                                       << "caseTypeDialog" << false;
    }
    void dialogButtonsByWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, opener);
        QFETCH(QString, dialogName);
        QFETCH(bool, sideBySide);
        // The size is set before the screen opens, so the dialog is laid out for this width from
        // the start. init puts 1400x900 back for the next test.
        w.window->resize(width, 700);
        QVERIFY(w.open(route, cubitName));
        frame::click(item(opener));
        QQuickItem *d = dialog(dialogName);
        QVERIFY(d);
        QTest::qWait(300);
        QQuickItem *cancel = inDialog(d, QStringLiteral("dialogCancelButton"));
        QQuickItem *confirm = inDialog(d, QStringLiteral("dialogConfirmButton"));
        // Both points are the buttons' upper left corners in the scene, so the gap is the second
        // corner less the far edge of the first. With Cancel at x 100 and 200 wide, Confirm has to
        // start at 310; when stacked, the same sum is made with y and the height.
        const QPointF a = cancel->mapToScene(QPointF(0, 0));
        const QPointF b = confirm->mapToScene(QPointF(0, 0));
        QCOMPARE(d->property("buttonsSideBySide").toBool(), sideBySide);
        if (sideBySide) {
            QCOMPARE(a.y(), b.y());
            QCOMPARE(b.x() - (a.x() + cancel->width()), 10.0);
        } else {
            QCOMPARE(b.y() - (a.y() + cancel->height()), 10.0);
        }
        // The dialog stays within the window.
        const QPointF topLeft = d->mapToScene(QPointF(0, 0));
        QVERIFY(topLeft.x() >= 0 && topLeft.x() + d->width() <= width);
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(dialogGone(dialogName));
    }

    // Escape and Cancel while a change runs (its answer held back until after both): the dialog
    // waits and then does what the answer asks. A success closes it and the list shows the record;
    // a refusal (409 with the service's reason) keeps it with the typed name and that reason, or,
    // for a delete, closes it and tells the reason in an alert over the list.
    void dialogClosedMidRequest_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<bool>("refused");
        // Each of the six changes runs once with its normal answer and once refused, twelve rows
        // in all. An opener with a colon is a record for openRecord to open, any other is the name
        // of a button.
        const struct {
            const char *name, *route, *cubit, *opener, *dialog, *method, *collection;
        } changes[] = {
            {"pool create", "/pools", "poolsCubit", "newPoolButton", "poolDialog", "POST", "Pools"},
            {"vehicle type create", "/vehicletypes", "vehicleTypesCubit", "newTypeButton", "vehicleTypeDialog", "POST",
             "VehicleTypes"},
            {"case type create", "/casetypes", "caseTypesCubit", "newCaseTypeButton", "caseTypeDialog", "POST",
             "CaseTypes"},
            {"vehicle type rename", "/vehicletypes", "vehicleTypesCubit", "row:vehicleTypesGridView",
             "vehicleTypeDialog", "PUT", "VehicleTypes"},
            {"pool delete", "/pools", "poolsCubit", "row:poolsGridView", "poolDialog", "DELETE", "Pools"},
            {"case type delete", "/casetypes", "caseTypesCubit", "row:caseTypesTable", "caseTypeDialog", "DELETE",
             "CaseTypes"},
        };
        for (const auto &c : changes) {
            for (const bool refused : {false, true}) {
                QTest::addRow("%s %s", c.name, refused ? "refused" : "made")
                    << c.route << c.cubit << c.opener << c.dialog << c.method << c.collection << refused;
            }
        }
    }
    void dialogClosedMidRequest()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, opener);
        QFETCH(QString, dialogName);
        QFETCH(QString, method);
        QFETCH(QString, collection);
        QFETCH(bool, refused);
        const QString reason = QStringLiteral("The record is still referenced by cases.");
        QVERIFY(w.open(route, cubitName));
        const bool removing = method == u"DELETE";
        // A delete works on a record nothing refers to.
        QString subject;
        // A record that other records refer to would be refused by the sandbox itself, which would
        // spoil the rows where the delete has to succeed. The creates and renames need no such
        // record.
        if (removing) {
            subject = QStringLiteral("Spare ") + QString::number(++m_made);
            QVERIFY(makeRecord(route, cubitName, subject));
        }
        // Read after the spare record was made, so it is part of the list that a refused delete
        // must leave unchanged.
        const QStringList before = shownNames(cubitName);
        if (opener.contains(u':')) {
            // A delete opens its own spare record, wherever the list has put it; a rename takes
            // the first one.
            QVERIFY(openRecord(opener, removing ? int(before.indexOf(subject)) : 0));
        } else {
            frame::click(item(opener));
        }
        // Watched: a dialog that closes too early must fail the test, not crash it.
        const QPointer<QQuickItem> d = dialog(dialogName);
        QVERIFY(d);
        // A click aimed at a dialog that is still moving could miss its button, so the opening
        // transition has to end first.
        QVERIFY(waitFor([&] { return openSurfacesSettled(); }));
        w.sandbox->clearJournal();
        // The answer comes well after Escape and Cancel.
        json::Object fault{{"listener", "fleet"}, {"method", method}, {"path", u'/' + collection},
                           {"delay_ms", 1500}, {"times", 1}};
        // Without these entries the fault only delays the answer, and the sandbox then carries out
        // the change as usual. With them the same late answer is a refusal, whose "detail" is the
        // text the user has to see. As it is to be used once, later requests are answered
        // normally.
        if (refused) {
            fault.insert("status", 409);
            fault.insert("content_type", "application/problem+json");
            fault.insert("json", json::Object{{"title", "Conflict"}, {"status", 409}, {"detail", reason}});
        }
        w.sandbox->addFault(fault);
        const QString typed = QStringLiteral("Late Answer ") + QString::number(++m_made);
        // The surface that waits for the answer. Mostly it is the dialog itself, but a case type's
        // delete runs from the question on top of it, so it is set to that alert below.
        QPointer<QQuickItem> waiting = d;
        if (removing) {
            frame::click(inDialog(d, QStringLiteral("dialogDeleteButton")));
            if (route == u"/casetypes") {
                QVERIFY((waiting = dialog(QStringLiteral("caseTypeDeleteAlert"))));
                QVERIFY(waitFor([&] { return openSurfacesSettled(); }));
                frame::click(frame::item(waiting, QStringLiteral("alertConfirmButton")));
            }
        } else {
            typeName(d, typed);
            QTest::keyClick(w.window, Qt::Key_Return);
        }
        // Both waits are needed before Escape: the surface must show that it is busy, and the
        // request must have reached the sandbox. Escape pressed before that would simply cancel,
        // and the test would not be about a running change.
        QVERIFY(waitFor([&] { return waiting->property("busy").toBool(); }));
        QVERIFY(waitFor([&] { return !w.sandbox->journal(QStringLiteral("fleet")).isEmpty(); }));
        // The count taken while the change runs is the measure for both attempts to close and for
        // the wait after them. Escape and Cancel must each leave it as it is.
        const int open = openSurfaces();
        QTest::keyClick(w.window, Qt::Key_Escape);
        QCOMPARE(openSurfaces(), open);
        // Found by its caption, because the dialog and the alert give their Cancel buttons
        // different names.
        frame::click(frame::findItem(waiting, [](QQuickItem *i) { return i->property("caption").toString() == QLatin1String("Cancel"); }));
        QCOMPARE(openSurfaces(), open);
        QVERIFY(waiting && waiting->property("busy").toBool());
        QVERIFY(frame::showing(waiting));

        // The answer: the dialog either stops waiting or closes (and goes).
        const QPointer<QQuickItem> held(waiting);
        // There are three ways to see the answer: fewer surfaces are open, the waiting one has
        // been destroyed, or it is still there and no longer busy. The last is the refused create
        // or rename, where the dialog stays.
        QVERIFY(waitFor([&] { return openSurfaces() < open || !held || !held->property("busy").toBool(); }));
        if (refused && !removing) {
            // Kept, with what was typed and the reason, where the user sees it.
            QQuickItem *error = inDialog(d, QStringLiteral("dialogErrorText"));
            QVERIFY(waitFor([&] { return (error = inDialog(d, QStringLiteral("dialogErrorText"))) != nullptr; }));
            // The text has to be the service's "detail", not the title "Conflict" that came with
            // it.
            QCOMPARE(error->property("text").toString(), reason);
            const QRectF at = error->mapRectToScene(QRectF(0, 0, error->width(), error->height()));
            QVERIFY(at.width() > 0 && at.height() > 0);
            QVERIFY(QRectF(0, 0, w.window->width(), w.window->height()).contains(at));
            QCOMPARE(fieldText(d), typed);
            QCOMPARE(shownNames(cubitName), before);
            // With the answer in, the dialog is no longer held, and the same Escape that did
            // nothing before now closes it.
            QTest::keyClick(w.window, Qt::Key_Escape);
            QVERIFY(dialogGone(dialogName));
        } else if (refused) {
            // The dialog closes and the alert over the list gives the reason; the record stays.
            QVERIFY(dialogGone(dialogName));
            QQuickItem *told = nullptr;
            QVERIFY(waitFor([&] {
                // The dialog is gone by now, so the reason is searched for in the whole window.
                told = frame::findItem(w.window, [&](QQuickItem *i) {
                    return i->inherits("QQuickText") && i->property("text").toString() == reason;
                });
                return told && frame::showing(told);
            }));
            const QRectF at = told->mapRectToScene(QRectF(0, 0, told->width(), told->height()));
            QVERIFY(at.width() > 0 && at.height() > 0);
            QVERIFY(QRectF(0, 0, w.window->width(), w.window->height()).contains(at));
            QVERIFY(loaded(cubitName));
            QCOMPARE(shownNames(cubitName), before);
            const QPointer<QQuickItem> alertText(told);
            QTest::keyClick(w.window, Qt::Key_Escape);
            QVERIFY(waitFor([&] { return !alertText || !frame::showing(alertText); }));
        } else {
            // Closed, and the list shows what the service now holds.
            QVERIFY(dialogGone(dialogName));
            QVERIFY(loaded(cubitName));
            if (removing) {
                // The list may load again after the dialog has closed, so the screen is waited
                // for, while the sandbox is read directly: by then its answer has been given.
                QVERIFY(waitFor([&] { return !shownNames(cubitName).contains(subject); }));
                QVERIFY(!recordNames(collection.toLower()).contains(subject));
            } else {
                QVERIFY(waitFor([&] { return shownNames(cubitName).contains(typed); }));
                QVERIFY(recordNames(collection.toLower()).contains(typed));
            }
        }
        QVERIFY(waitFor([&] { return openSurfaces() == 0; }));
        // And a screen left while its load runs.
        w.sandbox->addFault({{"listener", "fleet"}, {"method", "GET"}, {"delay_ms", 500}});
        w.navigate(QStringLiteral("/home"));
        w.navigate(route);
        // Reads are held back by 500 ms, so after 100 ms the screen is left with its load still
        // running. The 800 ms below let the late answer arrive while the home screen is shown, and
        // opening the screen once more proves that it still works.
        QTest::qWait(100);
        w.navigate(QStringLiteral("/home"));
        QTest::qWait(800);
        w.sandbox->clearFaults();
        QVERIFY(w.open(route, cubitName));
    }

    // Every change button in quick succession: a double click (press, release, press, release at
    // once), two clicks a moment apart (the second may land while the change is answered and the
    // dialog fades out) and Enter pressed twice where the dialog takes Enter. Each sends its change
    // once, and nothing tells of an error afterwards (a second delete would be refused as gone).
    // "alert": the change asks first (Confirm or Enter in the question does it).
    void aChangeIsSentOnce_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cubitName");
        QTest::addColumn<QString>("opener");     // a button, "row:" a grid or table whose record opens
        QTest::addColumn<QString>("made");       // a record the holder makes first, the one opened
        QTest::addColumn<QString>("dialogName"); // empty: the change starts on the screen itself
        QTest::addColumn<QString>("field");      // the text field given a name, if any
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("how");
        // An opener or trigger is a plain button name unless it has a prefix: "row:" and "select:"
        // are read by openRecord, and "key:" names the grid that takes the Delete key. An empty
        // "made" means that the first record is used, and an empty "dialog" that the trigger is on
        // the screen itself.
        const struct {
            const char *name, *route, *cubit, *opener, *made, *dialog, *field, *trigger, *alert, *write;
        } changes[] = {
            {"vehicle create", "/vehicleslist", "vehiclesCubit", "newVehicleButton", "", "vehicleDialog",
             "displayNameField", "vehicleConfirmButton", "", "POST Vehicles"},
            {"vehicle update", "/vehicleslist", "vehiclesCubit", "row:vehiclesTable", "", "vehicleDialog",
             "displayNameField", "vehicleConfirmButton", "", "PUT Vehicles"},
            {"vehicle delete", "/vehicleslist", "vehiclesCubit", "row:vehiclesTable", "", "vehicleDialog", "",
             "vehicleDeleteButton", "confirm", "DELETE Vehicles"},
            {"person create", "/persons", "personsCubit", "newPersonButton", "", "personDialog",
             "personFirstNameField", "personConfirmButton", "", "POST Persons"},
            {"person update", "/persons", "personsCubit", "row:personsTable", "", "personDialog",
             "personLastNameField", "personConfirmButton", "", "PUT Persons"},
            {"pool create", "/pools", "poolsCubit", "newPoolButton", "", "poolDialog", "nameField",
             "dialogConfirmButton", "", "POST Pools"},
            {"pool rename", "/pools", "poolsCubit", "row:poolsGridView", "", "poolDialog", "nameField",
             "dialogConfirmButton", "", "PUT Pools"},
            {"pool delete", "/pools", "poolsCubit", "row:poolsGridView", "Spare Pool", "poolDialog", "",
             "dialogDeleteButton", "", "DELETE Pools"},
            {"pool delete by key", "/pools", "poolsCubit", "select:poolsGridView", "Spare Pool", "", "",
             "key:poolsGridView", "", "DELETE Pools"},
            {"vehicle type create", "/vehicletypes", "vehicleTypesCubit", "newTypeButton", "", "vehicleTypeDialog",
             "nameField", "dialogConfirmButton", "", "POST VehicleTypes"},
            {"vehicle type rename", "/vehicletypes", "vehicleTypesCubit", "row:vehicleTypesGridView", "",
             "vehicleTypeDialog", "nameField", "dialogConfirmButton", "", "PUT VehicleTypes"},
            {"vehicle type delete", "/vehicletypes", "vehicleTypesCubit", "select:vehicleTypesGridView", "Spare Type",
             "", "", "deleteTypeButton", "", "DELETE VehicleTypes"},
            {"vehicle type delete by key", "/vehicletypes", "vehicleTypesCubit", "select:vehicleTypesGridView",
             "Spare Type", "", "", "key:vehicleTypesGridView", "", "DELETE VehicleTypes"},
            {"case type create", "/casetypes", "caseTypesCubit", "newCaseTypeButton", "", "caseTypeDialog",
             "nameField", "dialogConfirmButton", "", "POST CaseTypes"},
            {"case type rename", "/casetypes", "caseTypesCubit", "row:caseTypesTable", "", "caseTypeDialog",
             "nameField", "dialogConfirmButton", "", "PUT CaseTypes"},
            {"case type delete", "/casetypes", "caseTypesCubit", "row:caseTypesTable", "Spare Case", "caseTypeDialog",
             "", "dialogDeleteButton", "caseTypeDeleteAlert", "DELETE CaseTypes"},
        };
        for (const auto &c : changes) {
            // Each change is paired with each way of pressing, and the pairs that make no sense
            // are left out below.
            for (const char *how : {"double click", "two clicks", "enter twice", "delete twice"}) {
                // Enter reaches a name field or a question; the grids delete by key; the delete
                // buttons are clicked.
                const bool byKey = QByteArray(c.trigger).startsWith("key:");
                // An empty string starts with its closing zero, so this is true if either the
                // field or the alert is named.
                const bool takesEnter = *c.field || *c.alert;
                // The first half ties "delete twice" to the "key:" triggers, in both directions;
                // the second drops Enter where nothing takes it. So "pool delete by key" runs
                // once, "pool delete" with the two kinds of click, and "pool create" with both
                // clicks and Enter.
                if (byKey != (QByteArray(how) == "delete twice") || (QByteArray(how) == "enter twice" && !takesEnter))
                    continue;
                QTest::addRow("%s, %s", c.name, how)
                    << c.route << c.cubit << c.opener << c.made << c.dialog << c.field << c.trigger << c.alert
                    << c.write << QString::fromLatin1(how);
            }
        }
    }
    void aChangeIsSentOnce()
    {
        QFETCH(QString, route);
        QFETCH(QString, cubitName);
        QFETCH(QString, opener);
        QFETCH(QString, made);
        QFETCH(QString, dialogName);
        QFETCH(QString, field);
        QFETCH(QString, trigger);
        QFETCH(QString, alert);
        QFETCH(QString, write);
        QFETCH(QString, how);
        QVERIFY(w.open(route, cubitName));
        // Persons are written to another listener than the rest. The journal is therefore read by
        // listener at the end, as fleetWrites would not see them.
        const QString listener = route == u"/persons" ? QStringLiteral("core") : QStringLiteral("fleet");
        QString madeName;
        if (!made.isEmpty()) {
            madeName = made + u' ' + QString::number(++m_made);
            QVERIFY(makeRecord(route, cubitName, madeName));
        }
        // The first record will do unless one was made for this row; that one is found by name, as
        // its place depends on the list's order.
        const int at = madeName.isEmpty() ? 0 : int(shownNames(cubitName).indexOf(madeName));
        if (opener.contains(u':')) {
            QVERIFY(openRecord(opener, at));
        } else {
            frame::click(item(opener));
        }
        QQuickItem *d = nullptr;
        if (!dialogName.isEmpty()) {
            QVERIFY((d = dialog(dialogName)));
            // The button may be disabled at first, and a press on it would then be lost, so it has
            // to be enabled and at rest before anything is pressed.
            QVERIFY(waitFor([&] { return inDialog(d, trigger) && inDialog(d, trigger)->isEnabled(); }));
            QVERIFY(waitFor([&] { return openSurfacesSettled(); }));
        }
        if (!field.isEmpty()) {
            QQuickItem *f = inDialog(d, field);
            QVERIFY(f);
            // The number makes the name new in each row, so a create or a rename does not repeat
            // one from an earlier row.
            frame::typeInto(f, QStringLiteral("Once ") + QString::number(++m_made));
        }
        // Cleared as late as possible: the record made above has sent a POST of its own, which
        // must not count as a write of the change.
        w.sandbox->clearJournal();
        // The second click lands where the first did, whatever the button has become meanwhile.
        const auto press = [&](QQuickItem *button, bool byEnter) {
            // The point is worked out once, before the first press, and the button is not touched
            // afterwards, since it may be gone by the second click.
            const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
            if (byEnter) {
                QTest::keyClick(w.window, Qt::Key_Return);
                QTest::keyClick(w.window, Qt::Key_Return);
            } else if (how == u"double click") {
                QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier, centre);
            } else {
                QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, centre);
                // Long enough for the first click to take effect, and short enough for the second
                // to arrive while the change is being answered or the dialog is closing.
                QTest::qWait(120);
                QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, centre);
            }
        };
        const bool byEnter = how == u"enter twice";
        if (trigger.startsWith(u"key:")) {
            // Opening the record with "select:" has clicked it twice, which selects it; the grid
            // must also have the focus, or the two keys would not reach it.
            QVERIFY(waitFor([&] { return item(trigger.section(u':', 1))->hasActiveFocus(); }));
            QTest::keyClick(w.window, Qt::Key_Delete);
            QTest::keyClick(w.window, Qt::Key_Delete);
        } else if (alert.isEmpty()) {
            // Without a dialog the trigger is a button of the screen, as "Delete type" is.
            QQuickItem *button = d ? inDialog(d, trigger) : item(trigger);
            QVERIFY(button);
            press(button, byEnter);
        } else {
            // The button that asks is pressed the same way, then the question's Confirm.
            QQuickItem *button = inDialog(d, trigger);
            QVERIFY(button);
            // The asking button is not pressed with Enter. In an "enter twice" row this makes two
            // clicks, a moment apart, and Enter is kept for the question. Either way the second
            // press must not answer the question or ask it again.
            press(button, false);
            QQuickItem *question = nullptr;
            QVERIFY(waitFor([&] {
                // "confirm" is not the name of an item but stands for the alert that
                // frame::confirmAlert finds; any other value is the alert's own name.
                question = alert == u"confirm" ? frame::confirmAlert(w.window) : frame::item(w.window, alert);
                return question && frame::showing(question);
            }));
            QVERIFY(waitFor([&] { return openSurfacesSettled(); }));
            // Looked up by caption, so that the same code serves both kinds of question.
            QQuickItem *yes = frame::findItem(question, [](QQuickItem *i) {
                return i->property("caption").toString() == QLatin1String("Confirm");
            });
            QVERIFY(yes);
            press(yes, byEnter);
        }
        // The change has ended: every dialog closed, the list shown again.
        QVERIFY(waitFor([&] { return openSurfaces() == 0; }));
        QVERIFY(loaded(cubitName));
        // A second request would have left with the second press; give its answer time to come.
        QTest::qWait(400);
        // The writes are collected after the pause, so a second request would be in the list: two
        // deletes would give "DELETE Pools" twice and fail the comparison with the one expected.
        QStringList writes;
        for (const JournalEntry &e : w.sandbox->journal(listener))
            if (e.method != QLatin1String("GET"))
                writes << e.method + u' ' + e.target.section(u'/', 1, 1);
        QCOMPARE(writes, QStringList{write});
        // Checked again after the pause: an alert about a refused second request would have opened
        // in the meantime.
        QCOMPARE(openSurfaces(), 0);
        QCOMPARE(cubit(cubitName)->property("phase").toString(), QStringLiteral("loaded"));
        // Records are made just for the delete rows, so a name here means that the record must be
        // gone from the list.
        if (!madeName.isEmpty())
            QVERIFY(!shownNames(cubitName).contains(madeName));
    }

    // Without a working tenant every screen shows its error view and sends nothing to the fleet.
    void noTenantShowsTheErrorView()
    {
        // The tenants come from the core listener. With that read failing there is no working
        // tenant, while the fleet itself would still answer, so an empty fleet journal shows that
        // the screens did not ask.
        w.sandbox->addFault({{"listener", "core"}, {"method", "GET"}, {"path", "/Tenants"}, {"status", 500}});
        w.sandbox->clearJournal();
        const struct {
            const char *route, *error;
        } screens[] = {{"/pools", "poolsError"}, {"/vehicletypes", "vehicleTypesError"}, {"/casetypes", "caseTypesError"}};
        for (const auto &s : screens) {
            w.navigate(QString::fromLatin1(s.route));
            QVERIFY(waitFor([&] { return frame::showing(item(QString::fromLatin1(s.error))); }));
        }
        // The journal was cleared once before the loop, so this covers all three screens, reads as
        // well as writes.
        QVERIFY(w.sandbox->journal(QStringLiteral("fleet")).isEmpty());
    }
};

// Supplies the main function that creates the application object and runs the private slots. The
// class is declared in a source file and not in a header, so the code moc generates for it has to
// be included after it.
QTEST_MAIN(TestLookupScreens)
#include "tst_lookup_screens.moc"
