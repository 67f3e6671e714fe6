// The persons screen in the real window against the sandbox, driven with mouse and keys: the
// list, sorting by every column, editing from any cell, creating with the keyboard, the unit chips
// of the side sheet, refused saves, a dialog closed before its answer, failed loads and a tenant
// without units.
#include "persons_driver.h"

#include "net/filters.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vtl::test;

namespace {

// A missing key and a value that isn't a string both come back as an empty string, so callers can
// compare and list the result without checking first.
QString field(const json::Object &o, const char *key)
{
    const json::Value *v = o.find(QString::fromLatin1(key));
    return v && v->isString() ? v->toString() : QString();
}

} // namespace

// One sandbox, one engine and one window serve the whole run. init() brings the list back to a
// loaded state with no faults and an empty journal, but it doesn't reset the records: a person
// created or edited by one test is still there for the next. Tests therefore take their starting
// rows from the table instead of assuming fixed data. They check three things against each other:
// the rows on screen, the records in the sandbox and the requests in its journal.
class TestPersonsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    QTemporaryDir storeDir;
    // Members are destroyed in reverse order of declaration, so the driver and the engine go
    // before the store directory and the sandbox that the screens work with. Keep the engine below
    // those two.
    std::unique_ptr<QQmlApplicationEngine> engine;
    persons::Driver ui;
    // The tenant whose records are compared with the table. It is read from the sandbox after the
    // reset in initTestCase(), and records() depends on it.
    QString north;

    QList<json::Object> records(const QString &collection) { return sandbox->records(collection, north); }

    // Reads the units afresh on each call, so it follows the sandbox's current data. An unknown id
    // gives an empty name, which expectedRows() then puts in the fourth cell.
    QString unitName(const QString &id)
    {
        for (const json::Object &u : records(QStringLiteral("orgunits")))
            if (field(u, "Id") == id)
                return field(u, "Name");
        return {};
    }

    // The persons of the tenant as rows of the table, in the service's order.
    QList<QStringList> expectedRows()
    {
        QList<QStringList> out;
        for (const json::Object &p : records(QStringLiteral("persons")))
            out << QStringList{field(p, "FirstName"), field(p, "LastName"), field(p, "Email"),
                               unitName(field(p, "OrgUnitId"))};
        return out;
    }

    // Makes the next `times` requests of this method to /Persons fail with a validation problem on
    // the Email field. With the default of 1 the first save is refused and a second one is handled
    // normally, which refusedSaveKeepsTheDialog() counts on.
    void problemOn(const QString &method, const QString &message, int times = 1)
    {
        sandbox->addFault(json::Object{
            {"listener", "core"}, {"method", method}, {"path", "/Persons"}, {"status", 400}, {"times", times},
            {"content_type", "application/problem+json"},
            {"json", json::Object{{"title", "One or more validation errors occurred."}, {"status", 400},
                                  {"errors", json::Object{{"Email", json::Array{message}}}}}}});
    }

    // Request lines of method and target, such as "GET /Tenants", collected since the journal was
    // last cleared.
    QStringList journalTargets() { return sandbox->requestLines(QStringLiteral("core")); }

    // Returns the outcome instead of checking it here, because a failing QVERIFY only leaves the
    // function it stands in; the caller has to wrap this in its own QVERIFY to stop the test.
    bool openCreateDialog()
    {
        frame::click(ui.item(QStringLiteral("newPersonButton")));
        return waitFor([&] { return ui.dialog() != nullptr; });
    }

    // Replaces what the fields hold: run on an update dialog that shows a person, it leaves
    // exactly the given texts. The unit isn't touched, so a save carries the one the dialog has
    // already chosen.
    void typeIntoDialog(const QString &first, const QString &last, const QString &email)
    {
        frame::typeInto(ui.item(QStringLiteral("personFirstNameField")), first);
        frame::typeInto(ui.item(QStringLiteral("personLastNameField")), last);
        frame::typeInto(ui.item(QStringLiteral("personEmailField")), email);
    }

private slots:
    // Runs once before the tests. The settings and the store file are in place before the core is
    // configured, and the tenant is read only after the reset. The window comes last; if it
    // doesn't start, Qt Test runs none of the test functions.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_persons_screen"));
        sandbox = std::make_unique<Sandbox>();
        VantrelApp::setSettings(sandbox->clientSettings());
        LocalStorage::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
        VantrelApp::configureCore();
        sandbox->reset();
        north = sandbox->workingTenant();
        engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(ui.start(*engine, *sandbox));
        ui.window->resize(1400, 900);
    }

    // Runs before each test function and each of its data rows. Faults go first, so that one left
    // over can't spoil this load; the journal is cleared last, so that the requests of the load
    // don't count. This is why a test can expect exactly one request after one edit.
    void init()
    {
        sandbox->clearFaults();
        QVERIFY(ui.openPersons());
        QCOMPARE(ui.phase(), QStringLiteral("loaded"));
        sandbox->clearJournal();
    }

    // Also runs after a failed test, so a changed window size or an open dialog doesn't carry over
    // into the next one.
    void cleanup()
    {
        if (ui.window->size() != QSize(1400, 900)) {
            ui.window->resize(1400, 900);
            QTest::qWait(100);
        }
        // A dialog or sheet a failed test left open.
        for (int i = 0; i < 3 && (ui.dialog() || ui.item(QStringLiteral("personsUnitChips"))); ++i) {
            // Three tries of 400 ms bound the loop to little more than a second, so a dialog that
            // refuses to close can't hang the run.
            QTest::keyClick(ui.window, Qt::Key_Escape);
            QTest::qWait(400);
        }
    }

    // The comparison covers the order as well as the content: before any heading is clicked, the
    // table has to show the persons as the service lists them.
    void listShowsTheTenantsPersons()
    {
        QCOMPARE(ui.rows(), expectedRows());
        QVERIFY(frame::showing(ui.item(QStringLiteral("personsCard"))));
        QVERIFY(!frame::showing(ui.item(QStringLiteral("personsLoading"))));
    }

    void sortByEachColumn_data()
    {
        // The column is the index into a row from ui.rows(), the caption the text by which the
        // heading is found. They differ in wording for index 1, where "Second Name" heads the
        // LastName values.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first name") << 0 << "First Name";
        QTest::newRow("last name") << 1 << "Second Name";
        QTest::newRow("email") << 2 << "Email";
        QTest::newRow("unit name") << 3 << "Org. Unit";
    }

    // Builds the expected order itself from the rows as loaded and compares it with the table
    // after one click and after two.
    void sortByEachColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, caption);
        QQuickItem *heading = ui.heading(caption);
        QVERIFY(heading);
        // Taken before the first click: both expected orders are sorted from the loaded list and
        // not from the result of the previous click.
        const QList<QStringList> loaded = ui.rows();
        auto sortedBy = [&](bool ascending) {
            QList<QStringList> rows = loaded;
            std::stable_sort(rows.begin(), rows.end(), [&](const QStringList &a, const QStringList &b) {
                // A case-sensitive comparison goes by character code, so "Zoe" comes before
                // "adam".
                const int order = QString::compare(a[column], b[column], Qt::CaseSensitive);
                // Descending swaps the test instead of reversing the ascending list. Equal values
                // then keep their loaded order both ways: two persons A and B with the same unit
                // stay A, B in either direction, where a reversal would give B, A.
                return ascending ? order < 0 : order > 0;
            });
            return rows;
        };
        // The first column starts as the sorted one: its first tap turns the direction.
        const bool firstAscending = column != 0;
        frame::click(heading);
        QCOMPARE(ui.rows(), sortedBy(firstAscending));
        frame::click(heading);
        QCOMPARE(ui.rows(), sortedBy(!firstAscending));
        // Sorting is done in the client; a click on a heading must not send a request.
        QVERIFY(sandbox->journal(QStringLiteral("core")).isEmpty());
    }

    void anyCellOpensTheUpdateDialog_data()
    {
        QTest::addColumn<int>("column");
        for (int c = 0; c < 4; ++c)
            QTest::newRow(qPrintable(QStringLiteral("column %1").arg(c))) << c;
    }

    void anyCellOpensTheUpdateDialog()
    {
        QFETCH(int, column);
        // Columns 0 to 3 use rows 2 to 5, so each run opens a different person and a dialog stuck
        // on the previous one would be noticed. The list needs at least six persons.
        const int row = 2 + column;
        const QStringList shown = ui.rows().at(row);
        ui.clickCell(row, column);
        QVERIFY(waitFor([&] { return ui.dialog() != nullptr; }));
        QCOMPARE(ui.item(QStringLiteral("personDialogTitle"))->property("text").toString(), QStringLiteral("Update Person"));
        QCOMPARE(ui.fieldText(QStringLiteral("personFirstNameField")), shown[0]);
        QCOMPARE(ui.fieldText(QStringLiteral("personLastNameField")), shown[1]);
        QCOMPARE(ui.fieldText(QStringLiteral("personEmailField")), shown[2]);
        QQuickItem *unit = ui.item(QStringLiteral("personOrgUnitField"));
        QCOMPARE(unit->property("value").toMap().value("name").toString(), shown[3]);
        // The unit shown chosen is one of the offered ones.
        QVariant index;
        // A QML function without type annotations returns a QVariant to C++, so the return
        // argument has to be of that type for the call to match.
        QMetaObject::invokeMethod(unit, "indexOfValue", Q_RETURN_ARG(QVariant, index));
        QVERIFY(index.toInt() >= 0);
        // The first field has the keyboard; Escape cancels without a request.
        QQuickItem *first = ui.item(QStringLiteral("personFirstNameField"));
        // The keyboard focus sits on the item that the field exposes as its controller, not on the
        // field itself.
        QVERIFY(first->property("controller").value<QQuickItem *>()->hasActiveFocus());
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(ui.waitForNoDialog());
        QVERIFY(sandbox->journal(QStringLiteral("core")).isEmpty());
    }

    // An update must replace the row without passing through the loading state. The final rows
    // can't show that, so notePhase() records the phase at every state change while the save runs.
    void editShowsTheChangeInPlace()
    {
        QStringList phases;
        // The signal and the slot are matched by name at run time. The connection stays after this
        // test; what switches the recording on and off is m_phases.
        connect(ui.cubit(), SIGNAL(stateChanged()), this, SLOT(notePhase()));
        m_phases = &phases;
        const QStringList before = ui.rows().at(5);
        ui.clickCell(5, 1);
        QVERIFY(waitFor([&] { return ui.dialog() != nullptr; }));
        frame::typeInto(ui.item(QStringLiteral("personLastNameField")), QStringLiteral("Changed"));
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(ui.waitForNoDialog());
        // The list is local to this test and the connection isn't, so the pointer is cleared
        // before the list goes out of scope.
        m_phases = nullptr;
        // Only the second cell may differ, and the row stays at index 5.
        QCOMPARE(ui.rows().at(5), (QStringList{before[0], QStringLiteral("Changed"), before[2], before[3]}));
        QVERIFY(!phases.contains(QStringLiteral("loading")));
        const QStringList sent = journalTargets();
        // One request in total: the save itself, with no reload of the list after it.
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].startsWith(QStringLiteral("PUT /Persons/")));
        // The sandbox has to hold the change too, not just the table.
        QCOMPARE(expectedRows().at(5)[1], QStringLiteral("Changed"));
    }

    // Touches only the three text fields. The unit is left as the dialog presets it, which has to
    // be the first of the offered units; the body and the new row are both checked for its name.
    void createWithTheKeyboardAlone()
    {
        QVERIFY(openCreateDialog());
        QCOMPARE(ui.item(QStringLiteral("personDialogTitle"))->property("text").toString(), QStringLiteral("Create Person"));
        // Focus starts in the first field; Tab walks the fields; Enter confirms.
        frame::typeText(ui.window, QStringLiteral("Keya"));
        QTest::keyClick(ui.window, Qt::Key_Tab);
        frame::typeText(ui.window, QStringLiteral("Board"));
        QTest::keyClick(ui.window, Qt::Key_Tab);
        frame::typeText(ui.window, QStringLiteral("keya@x.test"));
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(ui.waitForNoDialog());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded"); }));
        const QList<JournalEntry> sent = sandbox->journal(QStringLiteral("core"));
        // The reload that follows the save is in the journal as well, so the POST is looked for at
        // the front and the number of entries isn't checked.
        QCOMPARE(sent[0].method, QStringLiteral("POST"));
        const QString firstUnitName = ui.cubit()->property("orgUnits").toList().at(0).toMap().value("name").toString();
        // The prefix fixes the names and the order of the JSON fields and stops before the id of
        // the unit, whose value isn't part of this check.
        QVERIFY2(sent[0].body.startsWith(QStringLiteral(R"({"FirstName":"Keya","LastName":"Board","Email":"keya@x.test","OrgUnitId":)").toUtf8()),
                 sent[0].body.constData());
        // Key and quotes are part of the text searched for, so a longer name that merely begins
        // with this one doesn't match.
        QVERIFY(sent[0].body.contains(("\"OrgUnitName\":\"" + firstUnitName + "\"").toUtf8()));
        QVERIFY(ui.rows().contains(QStringList{"Keya", "Board", "keya@x.test", firstUnitName}));
    }

    void refusedSaveKeepsTheDialog_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("create") << true;
        QTest::newRow("update") << false;
    }

    // Runs the same steps for create and update: the first save is refused and must leave the
    // dialog, the typed texts and the table as they are, then a corrected save goes through.
    void refusedSaveKeepsTheDialog()
    {
        QFETCH(bool, create);
        const QList<QStringList> before = ui.rows();
        const QString message = QStringLiteral("The Email field is not a valid e-mail address.");
        // The fault is set for the method this run will send, POST for create and PUT for update;
        // one set for the other method would stay unused and the save would succeed.
        problemOn(create ? QStringLiteral("POST") : QStringLiteral("PUT"), message);
        if (create) {
            QVERIFY(openCreateDialog());
        } else {
            ui.clickCell(0, 0);
            QVERIFY(waitFor([&] { return ui.dialog() != nullptr; }));
        }
        typeIntoDialog(QStringLiteral("Bad"), QStringLiteral("Mail"), QStringLiteral("not-an-address"));
        frame::click(ui.item(QStringLiteral("personConfirmButton")));
        QQuickItem *error = nullptr;
        // The pointer is assigned inside the polled condition, so after success it holds the item
        // found by the last poll.
        QVERIFY(waitFor([&] { return (error = ui.item(QStringLiteral("personDialogError"))) != nullptr; }));
        QVERIFY2(error->property("text").toString().contains(message), qPrintable(error->property("text").toString()));
        QVERIFY(ui.dialog());
        QCOMPARE(ui.fieldText(QStringLiteral("personFirstNameField")), QStringLiteral("Bad"));
        QCOMPARE(ui.fieldText(QStringLiteral("personEmailField")), QStringLiteral("not-an-address"));
        // The table must not show the edit or the new person before the service has accepted it.
        QCOMPARE(ui.rows(), before);
        // The second try goes through (the fault answered once).
        frame::typeInto(ui.item(QStringLiteral("personEmailField")), QStringLiteral("bad@x.test"));
        frame::click(ui.item(QStringLiteral("personConfirmButton")));
        QVERIFY(ui.waitForNoDialog());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded"); }));
        bool shown = false;
        // The whole list is searched, since the person may be a new row or the edited first one.
        for (const QStringList &r : ui.rows())
            shown |= r[2] == QLatin1String("bad@x.test");
        QVERIFY(shown);
    }

    void dialogClosedBeforeTheAnswer()
    {
        // The answer is held back for 800 ms, long enough to close the dialog while the save is
        // still under way.
        sandbox->addFault(json::Object{{"listener", "core"}, {"method", "POST"}, {"path", "/Persons"}, {"delay_ms", 800}});
        QVERIFY(openCreateDialog());
        typeIntoDialog(QStringLiteral("Late"), QStringLiteral("Answer"), QStringLiteral("late@x.test"));
        frame::click(ui.item(QStringLiteral("personConfirmButton")));
        // The busy sign shows that the save has started; Escape pressed before that would merely
        // cancel the dialog.
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("personSaveBusy")) != nullptr; }));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(ui.waitForNoDialog());
        // The answer comes, the list reloads; no dialog reopens and nothing breaks.
        QVERIFY(waitFor([&] { return journalTargets().contains(QStringLiteral("GET /Tenants")); }, 5000));
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded"); }));
        // Gives a dialog that wrongly reopens time to appear before its absence is checked.
        QTest::qWait(200);
        QVERIFY(!ui.dialog());
        bool listed = false;
        for (const QStringList &r : ui.rows())
            listed |= r[0] == QLatin1String("Late");
        QVERIFY(listed);
    }

    // Leaves the screen while its list is still loading, so the answer arrives when the page that
    // asked for it is no longer the current one. The application has to survive that and stay
    // where it is.
    void screenGoneBeforeTheAnswer()
    {
        sandbox->addFault(json::Object{{"listener", "core"}, {"path", "/Persons"}, {"delay_ms", 600}});
        // Going home first makes the next step a fresh visit to the persons page, which starts a
        // new load.
        ui.navigate(QStringLiteral("/home"));
        ui.navigate(QStringLiteral("/persons"));
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loading"); }));
        ui.navigate(QStringLiteral("/home"));
        // 900 ms is more than the 600 ms delay, so the answer has come in before the path is
        // checked.
        QTest::qWait(900);
        QCOMPARE(ui.path(), QStringLiteral("/home"));
    }

    void chipsFilterAndStayChosen()
    {
        const QVariantList units = ui.cubit()->property("orgUnits").toList();
        // The chips are chosen against the order of the unit list, second unit first. The query
        // can then tell whether the order of choice is kept: sorted by the list, b would come
        // before a.
        const QVariantMap a = units.at(1).toMap(), b = units.at(0).toMap();
        frame::click(ui.item(QStringLiteral("personsFilterButton")));
        QQuickItem *chips = nullptr;
        QVERIFY(waitFor([&] { return (chips = ui.item(QStringLiteral("personsUnitChips"))) != nullptr; }));
        QTest::qWait(400);
        // Looks the sheet up on every call instead of keeping the item, so the same helper works
        // after the sheet has been closed and opened again.
        auto chip = [&](const QString &label) {
            QQuickItem *found = nullptr;
            frame::visit(ui.item(QStringLiteral("personsUnitChips")), [&](QObject *node) {
                if (node->property("checkable").toBool() && node->property("modelData").toMap().value("label") == label)
                    found = qobject_cast<QQuickItem *>(node);
                return found != nullptr;
            });
            return found;
        };
        // Chosen in this order: a, then b.
        frame::click(chip(a.value("name").toString()));
        frame::click(chip(b.value("name").toString()));
        frame::click(ui.item(QStringLiteral("personsApplyFilterButton")));
        // The phase is already "loaded" when the button is clicked, so it proves nothing alone; a
        // request in the journal shows that the new load has begun.
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && !journalTargets().isEmpty(); }));
        // %28%3D%29 is "(=)" percent-encoded, so one unit reads Filter=OrgUnitId(=)<id>. The
        // parameter is repeated for each unit, and the trailing "&" belongs to the expected line.
        const QString query = QStringLiteral("Filter=OrgUnitId%28%3D%29") + a.value("id").toString()
                              + QStringLiteral("&Filter=OrgUnitId%28%3D%29") + b.value("id").toString() + u'&';
        // The whole journal is compared: applying a filter sends this one request and doesn't load
        // the tenants again.
        QCOMPARE(journalTargets(), QStringList{QStringLiteral("GET /Persons?") + query});
        const QSet<QString> names{a.value("name").toString(), b.value("name").toString()};
        for (const QStringList &r : ui.rows())
            QVERIFY(names.contains(r[3]));

        // Reopened, the sheet shows both chips chosen.
        QTest::qWait(400);
        frame::click(ui.item(QStringLiteral("personsFilterButton")));
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("personsUnitChips")) != nullptr; }));
        QTest::qWait(400);
        QVERIFY(chip(a.value("name").toString())->property("checked").toBool());
        QVERIFY(chip(b.value("name").toString())->property("checked").toBool());
        // A third unit that was never chosen shows that the sheet doesn't simply mark everything;
        // this needs at least three units.
        QVERIFY(!chip(units.at(2).toMap().value("name").toString())->property("checked").toBool());
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return ui.item(QStringLiteral("personsUnitChips")) == nullptr; }));

        // A person created now is listed with the filter still applied.
        sandbox->clearJournal();
        QVERIFY(openCreateDialog());
        typeIntoDialog(QStringLiteral("Filtered"), QStringLiteral("Create"), QStringLiteral("f@x.test"));
        frame::click(ui.item(QStringLiteral("personConfirmButton")));
        QVERIFY(ui.waitForNoDialog());
        // Only membership is checked here, because the journal also holds the POST of the create.
        QVERIFY(journalTargets().contains(QStringLiteral("GET /Persons?") + query));
        for (const QStringList &r : ui.rows())
            QVERIFY(names.contains(r[3]));
    }

    // Every change reloads or redraws the table; none of them may raise a script error or a
    // warning of the views (each would reach the error tracker).
    void changesRaiseNoScriptError_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("save") << "save";
        QTest::newRow("create") << "create";
        QTest::newRow("filter") << "filter";
    }

    // Starts capturing after init() has loaded the page, so only messages caused by the change
    // itself count.
    void changesRaiseNoScriptError()
    {
        QFETCH(QString, change);
        LogCapture log;
        if (change == QLatin1String("save")) {
            ui.clickCell(3, 0);
            QVERIFY(waitFor([&] { return ui.dialog() != nullptr; }));
            frame::typeInto(ui.item(QStringLiteral("personLastNameField")), QStringLiteral("Saved"));
            QTest::keyClick(ui.window, Qt::Key_Return);
            QVERIFY(ui.waitForNoDialog());
            QVERIFY(waitFor([&] { return ui.rows().at(3).at(1) == QLatin1String("Saved"); }));
        } else if (change == QLatin1String("create")) {
            const qsizetype before = ui.rows().size();
            QVERIFY(openCreateDialog());
            typeIntoDialog(QStringLiteral("No"), QStringLiteral("Error"), QStringLiteral("no.error@x.test"));
            QTest::keyClick(ui.window, Qt::Key_Return);
            QVERIFY(ui.waitForNoDialog());
            // "loaded" may still be the phase from before the save. The extra row shows that the
            // reload has finished.
            QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rows().size() == before + 1; }));
        } else {
            frame::click(ui.item(QStringLiteral("personsFilterButton")));
            QVERIFY(waitFor([&] { return ui.item(QStringLiteral("personsApplyFilterButton")) != nullptr; }));
            QTest::qWait(400);
            // Applied with no chip tapped here; that still sends a request, which the next line
            // waits for.
            frame::click(ui.item(QStringLiteral("personsApplyFilterButton")));
            QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && !journalTargets().isEmpty(); }));
        }
        // Leaves time for messages that come shortly after the new state, when the views redraw.
        QTest::qWait(100);
        // Messages from QML carry their source as file and line, so ".qml:" picks them out of the
        // rest of the log. Comparing with an empty list prints the offending lines on a failure.
        QCOMPARE(log.linesContaining(QStringLiteral(".qml:")), QStringList());
    }

    // The columns are measured from the rows shown: after a create (the list passes through the
    // loading state) the longest e-mail is shown whole, and a sort leaves every column as it is.
    void longestEmailFitsItsColumnAndSortKeepsTheWidths()
    {
        // The narrower window is set before the page opens, so the list is laid out at the size
        // where space is short. cleanup() restores the usual size.
        ui.window->resize(900, 700);
        QVERIFY(ui.openPersons());
        const QString longest = QStringLiteral("alexandra.wilhelmina.schneider@vantrel-north.test");
        const qsizetype before = ui.rows().size();
        QVERIFY(openCreateDialog());
        typeIntoDialog(QStringLiteral("Alexandra"), QStringLiteral("Schneider"), longest);
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(ui.waitForNoDialog());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rows().size() == before + 1; }));
        // The position of the new person isn't assumed; -1 remains if the address isn't listed.
        int at = -1;
        for (int r = 0; r < ui.rows().size(); ++r)
            if (ui.rows().at(r).at(2) == longest)
                at = r;
        QVERIFY(at >= 0);
        QQuickItem *text = ui.cellText(at, 2);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), longest);
        QVERIFY(!text->property("truncated").toBool());
        // implicitWidth is what the text needs and width what the cell gives it. On a failure both
        // are printed, as "needed in given".
        QVERIFY2(text->implicitWidth() <= text->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(text->implicitWidth()).arg(text->width())));
        // Every e-mail of the list fits, not only the one in view.
        const QVariantList widths = ui.table()->property("effectiveWidths").toList();
        // Index 2 is the e-mail column. A missing entry reads as 0 and fails the check.
        QVERIFY(widths.value(2).toReal() >= text->implicitWidth());
        frame::click(ui.heading(QStringLiteral("Email")));
        // The list is compared as a whole, so a change in any column's width fails, not only in
        // the one sorted by.
        QCOMPARE(ui.table()->property("effectiveWidths").toList(), widths);
        frame::click(ui.heading(QStringLiteral("First Name")));
        QCOMPARE(ui.table()->property("effectiveWidths").toList(), widths);
    }

    // Sorted by the user, the table stays sorted so after an edit and a create (each brings a new
    // list), and the person at the top of the view stays there.
    void sortAndPlaceOutliveTheChanges()
    {
        const auto firstNames = [&] {
            QStringList out;
            for (const QStringList &r : ui.rows())
                out << r.at(0);
            return out;
        };
        // Takes the names by value and sorts that copy, so a list can be compared with its own
        // sorted form. No fixed names are needed, whatever earlier tests have added.
        const auto descending = [](QStringList names) {
            std::stable_sort(names.begin(), names.end(),
                             [](const QString &a, const QString &b) { return QString::compare(a, b) > 0; });
            return names;
        };
        frame::click(ui.heading(QStringLiteral("First Name"))); // sorted ascending at start: now descending
        QCOMPARE(firstNames(), descending(firstNames()));
        QQuickItem *view = ui.rowView();
        const qreal rowHeight = ui.table()->property("rowHeight").toReal();
        const qsizetype listed = ui.rows().size();
        // The furthest the list can scroll: its full height less the visible part. With 30 rows of
        // 48 and a view of 700 that is 1440 - 700 = 740, enough for the four rows (192) needed
        // below.
        const qreal most = listed * rowHeight - view->height();
        QVERIFY2(most > 4 * rowHeight, "the list scrolls");
        // The extra 10 pixels leave the top row partly cut, so a position that snaps to a row
        // boundary after a reload is noticed. With rows of 48 the view starts at 202, inside the
        // row with index 4.
        view->setProperty("contentY", 4 * rowHeight + 10);
        // The id is kept and not the index, because the create below shifts the indexes.
        const QString top = ui.personIdAt(ui.topRow());
        const qreal place = ui.contentY();

        // Two rows below the top is still in view and is a different person from the one being
        // followed. The edit changes the last name only, so the order by first name isn't
        // affected.
        ui.clickCell(ui.topRow() + 2, 1);
        QVERIFY(waitFor([&] { return ui.dialog() != nullptr; }));
        frame::typeInto(ui.item(QStringLiteral("personLastNameField")), QStringLiteral("Edited"));
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(ui.waitForNoDialog());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded"); }));
        QCOMPARE(firstNames(), descending(firstNames()));
        // The table must also still report its sort state; the order of the rows alone wouldn't
        // show what the heading indicates.
        QVERIFY(ui.table()->property("sortColumnIndex").toInt() == 0 && !ui.table()->property("sortAscending").toBool());
        QCOMPARE(ui.personIdAt(ui.topRow()), top);
        QCOMPARE(ui.contentY(), place);

        QVERIFY(openCreateDialog());
        // "Zzara" is meant to come first in descending order, so the new row lands above the view
        // and pushes the followed person down by one.
        typeIntoDialog(QStringLiteral("Zzara"), QStringLiteral("Last"), QStringLiteral("zzara@x.test"));
        QTest::keyClick(ui.window, Qt::Key_Return);
        QVERIFY(ui.waitForNoDialog());
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && ui.rows().size() == listed + 1; }));
        QCOMPARE(firstNames(), descending(firstNames()));
        QCOMPARE(firstNames().first(), QStringLiteral("Zzara"));
        // One more row above it: the same person stays at the top of the view.
        QCOMPARE(ui.personIdAt(ui.topRow()), top);
        // With rows of 48 the position goes from 202 to 250, and the top row is cut at the same
        // place as before.
        QCOMPARE(ui.contentY(), place + rowHeight);
    }

    // The actions row shows the filter in force only: chips tapped in a sheet closed with Escape
    // change nothing, neither the indicator nor the chips of the next opening.
    void escapeLeavesTheFilterAsItWas()
    {
        QQuickItem *icon = ui.item(QStringLiteral("personsFilterButton"));
        // The colour is inside the grouped property icon, which QObject::property() can't reach by
        // a dotted name, so it is read as a QML expression in the button's own context. The
        // expression is built on each call and gives the current colour.
        const auto iconColour = [&] {
            QVariant colour;
            QQmlExpression read(qmlContext(icon), icon, QStringLiteral("icon.color"));
            colour = read.evaluate();
            return colour.value<QColor>();
        };
        const QColor unfiltered = iconColour();
        // Looked up on each call, because the indicator is found only while a filter is in force;
        // no item means no filter.
        const auto count = [&] { return ui.item(QStringLiteral("personsFilterCount")); };
        const QString unit = ui.cubit()->property("orgUnits").toList().at(1).toMap().value("name").toString();
        const auto openSheet = [&] {
            frame::click(ui.item(QStringLiteral("personsFilterButton")));
            const bool open = waitFor([&] { return ui.item(QStringLiteral("personsUnitChips")) != nullptr; });
            QTest::qWait(400);
            return open;
        };
        const auto chip = [&] {
            return frame::findItem(ui.item(QStringLiteral("personsUnitChips")), [&](QQuickItem *i) {
                return i->property("checkable").toBool() && i->property("modelData").toMap().value("label") == unit;
            });
        };
        const auto closeWithEscape = [&] {
            QTest::keyClick(ui.window, Qt::Key_Escape);
            return waitFor([&] { return ui.item(QStringLiteral("personsUnitChips")) == nullptr; });
        };

        QVERIFY(openSheet());
        frame::click(chip());
        QVERIFY(chip()->property("checked").toBool());
        QVERIFY(closeWithEscape());
        QVERIFY(!count());
        QCOMPARE(iconColour(), unfiltered);
        QVERIFY(openSheet());
        QVERIFY(!chip()->property("checked").toBool());
        QVERIFY(closeWithEscape());
        // Two openings, one of them with a chip tapped, have sent nothing.
        QVERIFY(journalTargets().isEmpty());

        // Applied through the button, it shows; unchosen and Escaped, it stays applied.
        QVERIFY(openSheet());
        frame::click(chip());
        frame::click(ui.item(QStringLiteral("personsApplyFilterButton")));
        // Waits for the one request of the applied filter; that number is checked again at the
        // end.
        QVERIFY(waitFor([&] { return ui.phase() == QLatin1String("loaded") && journalTargets().size() == 1; }));
        QVERIFY(count());
        QCOMPARE(count()->property("text").toString(), QStringLiteral("1 unit"));
        QVERIFY(iconColour() != unfiltered);
        QTest::qWait(400);
        QVERIFY(openSheet());
        QVERIFY(chip()->property("checked").toBool());
        // The chip starts chosen here, so this click takes it out, and Escape has to discard that
        // as well.
        frame::click(chip());
        QVERIFY(closeWithEscape());
        QVERIFY(count());
        QCOMPARE(count()->property("text").toString(), QStringLiteral("1 unit"));
        QVERIFY(openSheet());
        QVERIFY(chip()->property("checked").toBool());
        QVERIFY(closeWithEscape());
        // Still the single request from the apply button: what was unchosen and escaped never
        // reached the service.
        QCOMPARE(journalTargets().size(), 1);
    }

    // The page loads from both paths, and a failure of either has to end in the same error text.
    void failedLoadShowsTheErrorText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("tenants") << "/Tenants";
        QTest::newRow("persons") << "/Persons";
    }

    void failedLoadShowsTheErrorText()
    {
        QFETCH(QString, path);
        // Set after init() has loaded the page successfully, so it hits the load that
        // openPersons() starts next. The init() of the next test removes it.
        sandbox->addFault(json::Object{{"listener", "core"}, {"method", "GET"}, {"path", path}, {"status", 500}});
        QVERIFY(ui.openPersons());
        QCOMPARE(ui.phase(), QStringLiteral("error"));
        QQuickItem *error = ui.item(QStringLiteral("personsError"));
        QVERIFY(frame::showing(error));
        QCOMPARE(error->property("message").toString(), QStringLiteral("Something went wrong, please try again"));
        // The table has to be gone; rows from the earlier load must not stay beside the error.
        QVERIFY(!ui.item(QStringLiteral("personsTable")));
    }

    // Switches the sandbox to a data set whose tenant has no units, where a person can't be
    // created. The default set is restored at the end, as init() doesn't do that.
    void tenantWithoutUnits()
    {
        sandbox->reset(QStringLiteral("empty"));
        // Credentials are issued and stored again after each reset, so that the client continues
        // with ones that belong to the data now in the sandbox.
        run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials()));
        QVERIFY(ui.openPersons());
        QCOMPARE(ui.phase(), QStringLiteral("loaded"));
        QVERIFY(ui.rows().isEmpty());
        QVERIFY(openCreateDialog());
        QVERIFY(!ui.item(QStringLiteral("personOrgUnitField"))->isEnabled());
        QVERIFY(ui.item(QStringLiteral("personNoUnitsHint")));
        QVERIFY(!ui.item(QStringLiteral("personConfirmButton"))->isEnabled());
        // Removes the requests of opening the page, so that the check below sees only what Return
        // might send.
        sandbox->clearJournal();
        // Return confirms the dialog elsewhere; with the button disabled it must not get round
        // that and save.
        QTest::keyClick(ui.window, Qt::Key_Return);
        // Nothing is expected to happen, so there is no condition to wait for, just a fixed time
        // in which a wrong request would show up.
        QTest::qWait(300);
        QVERIFY(ui.dialog());
        QVERIFY(sandbox->journal(QStringLiteral("core")).isEmpty());
        QTest::keyClick(ui.window, Qt::Key_Escape);
        QVERIFY(ui.waitForNoDialog());
        sandbox->reset();
        run(VantrelApp::localStorage()->setCredentials(sandbox->issueCredentials()));
    }

public slots:
    // Qt Test runs private slots as test functions, so this helper has to stay out of that
    // section, yet it must be a slot for the connection by name. Without a list to fill it does
    // nothing.
    void notePhase()
    {
        if (m_phases && ui.cubit())
            m_phases->append(ui.cubit()->property("phase").toString());
    }

private:
    // Null except while editShowsTheChangeInPlace() is recording. It points to that test's local
    // list and doesn't own it.
    QStringList *m_phases = nullptr;
};

// The class is declared in a .cpp file, so the moc output is included below it, where the full
// declaration is known.
QTEST_MAIN(TestPersonsScreen)
#include "tst_persons_screen.moc"
