// The planning state holders against the sandbox: what each operation asks the service, which
// states it publishes, and what the loaded state holds.
#include "sandbox.h"
#include "service_stack.h"
#include "test_support.h"

#include "net/api_calls.h"
#include "repositories/repository_provider.h"
#include "repositories/availabilities_repository.h"
#include "repositories/tenants_repository.h"
#include "state/cases_cubit/cases_cubit.h"
#include "state/gantt_chart_car_cubit/gantt_chart_car_cubit.h"
#include "state/vehicle_stats_cubit/vehicle_stats_cubit.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using vtl::test::JournalEntry;
using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::ServiceStack;
using vtl::test::requestLines;
using vtl::test::run;

namespace {

// The names of the states a holder publishes, in order.
class StateNames {
public:
    // Only states published after construction are recorded, so the holder's initial state is not
    // in the list and repeats are kept. The lambda holds this and the holder by reference, so the
    // recorder must stay where it was built and outlive any state change that can still come; the
    // connection itself ends with the holder.
    template <typename H> explicit StateNames(H &holder)
    {
        QObject::connect(&holder, &CubitBase::stateChanged, &holder, [this, &holder] { names << holder.stateName(); });
    }
    QStringList names;
};

// Gives a record's member as text, so that ids stored as numbers and ids stored as strings compare
// with the same QStringList. An integer 7 becomes "7"; a missing member or one of another type
// becomes an empty string.
QString field(const json::Object &o, const char *key)
{
    const json::Value *v = o.find(QString::fromLatin1(key));
    if (!v)
        return {};
    if (v->type() == json::Value::Type::Integer)
        return QString::number(v->toInteger());
    return v->isString() ? v->toString() : QString();
}

// Lists the ids in the order of the vector, so comparing the result with recordIds checks order as
// well as content. The id type decides the branch at compile time; decay is needed because id()
// may return a reference, and the branch not taken is dropped, so a numeric id is not passed to
// the string list directly.
template <typename R> QStringList idsOf(const std::vector<R> &list)
{
    QStringList out;
    for (const R &r : list) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(r.id())>>)
            out << QString::number(r.id());
        else
            out << r.id();
    }
    return out;
}

} // namespace

// One service stack serves the whole run, while init brings the sandbox back to a known state
// before each test, so tests can change or delete records without affecting one another.
class TestPlanningHolders : public QObject {
    Q_OBJECT
    std::unique_ptr<ServiceStack> stack;
    // Both accessors dereference the stack, so they can be used only once initTestCase has built
    // it.
    Sandbox &sandbox() const { return stack->sandbox(); }
    RepositoryProvider &repos() const { return stack->repos(); }
    // The id of the first tenant, taken again in init for each test. The records helpers look up
    // the sandbox under this tenant, so they are usable only after init.
    QString north;

    QList<json::Object> records(const QString &collection) { return sandbox().records(collection, north); }

    // The expected side of the comparisons: ids read straight from the sandbox, in its order,
    // without going through the repositories. Without a predicate each record is taken, because an
    // empty std::function is tested before it is called.
    QStringList recordIds(const QString &collection, const std::function<bool(const json::Object &)> &keep = {})
    {
        QStringList out;
        for (const json::Object &o : records(collection))
            if (!keep || keep(o))
                out << field(o, "Id");
        return out;
    }

    // Gives a new holder that has loaded nothing and shares only the repositories with others. It
    // sits on the heap so that a test can destroy it at a chosen moment.
    std::unique_ptr<GanttChartCarCubit> planning() { return std::make_unique<GanttChartCarCubit>(repos()); }

    // Signs in and then forgets the requests made so far, so that a test counts only its own. A
    // test that needs the journal kept across a sign-in calls the stack's signIn directly instead.
    void signIn()
    {
        stack->signIn();
        sandbox().clearJournal();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_planning_holders"));
        stack = std::make_unique<ServiceStack>();
    }

    // Qt Test runs this before each test function and again before each data row. The tenant
    // lookup needs a signed-in session, and it is itself a request, so the journal is cleared once
    // more after it; otherwise the checks for an empty journal would find GET /Tenants.
    void init()
    {
        sandbox().reset();
        signIn();
        north = run(repos().tenants().getTenants()).at(0).id();
        sandbox().clearJournal();
    }

    void loadsEverythingInFull()
    {
        auto holder = planning();
        StateNames states(*holder);
        run(holder->getDataFromApi());
        QCOMPARE(states.names, QStringList({"GanttChartCarLoading", "GanttChartCarLoaded"}));
        const auto *loaded = holder->as<GanttChartCarLoaded>();
        QVERIFY(loaded);
        QCOMPARE(idsOf(*loaded->vehicles), recordIds("vehicles"));
        QCOMPARE(idsOf(*loaded->assignments), recordIds("calendar"));
        QCOMPARE(idsOf(*loaded->cases), recordIds("cases"));
        QCOMPARE(idsOf(*loaded->mileageReports), recordIds("mileagereports"));
        // Two empty lists would also compare equal above, so this makes sure the comparisons had
        // records to work on.
        QVERIFY(!loaded->assignments->empty() && !loaded->cases->empty() && !loaded->mileageReports->empty());
        QCOMPARE(holder->tenant()->id(), north);
        QStringList sent = requestLines(sandbox().journal());
        // The requests of one load may arrive in any order, so they are compared sorted. The sort
        // goes by character code, which puts /VehicleCalendar before /Vehicles, as the capital C
        // comes before the small s.
        sent.sort();
        // No date range: the whole tenant, one request each.
        QCOMPARE(sent, QStringList({"GET /Cases", "GET /MileageReports", "GET /Tenants", "GET /VehicleCalendar",
                                    "GET /Vehicles"}));
    }

    // The screen's holders load together: one tenant lookup answers all of them, its failure
    // included; a lookup after a new sign-in, or after the last one answered, asks again.
    void screenHoldersShareTheTenantLookup_data()
    {
        QTest::addColumn<json::Object>("fault");
        QTest::addColumn<bool>("oneAfterTheOther");
        QTest::addColumn<bool>("signInBetween");
        QTest::addColumn<int>("lookups");
        QTest::addColumn<bool>("loaded");
        const json::Object none;
        // With no "times" member the fault stays in force, so a second lookup would fail too and
        // show up as a second request. The row expects one, which shows that both holders took the
        // same failed answer.
        const json::Object failing{{"listener", "core"}, {"path", "/Tenants"}, {"status", 500}};
        // The delay keeps the first lookup open long enough for a sign-in to happen while it is
        // pending. It applies once, so the lookup made under the new session is answered without
        // it.
        const json::Object slow{{"listener", "core"}, {"path", "/Tenants"}, {"delay_ms", 300}, {"times", 1}};
        QTest::newRow("together") << none << false << false << 1 << true;
        QTest::newRow("together, failing") << failing << false << false << 1 << false;
        QTest::newRow("a sign-in in between") << slow << false << true << 2 << true;
        QTest::newRow("one after the other") << none << true << false << 2 << true;
    }

    void screenHoldersShareTheTenantLookup()
    {
        QFETCH(json::Object, fault);
        QFETCH(bool, oneAfterTheOther);
        QFETCH(bool, signInBetween);
        QFETCH(int, lookups);
        QFETCH(bool, loaded);
        if (!fault.isEmpty())
            sandbox().addFault(fault);
        auto holder = planning();
        VehicleStatsCubit stats(repos().vehicleStatistics(), repos().tenants(), repos().availabilities());
        // The coroutine runs at once up to its first wait, so the lookup is under way before the
        // second holder starts. The task is kept so that it can be finished later.
        QCoro::Task<> first = holder->getDataFromApi();
        // Finishing the first load here means that its lookup has been answered before the second
        // begins, which is why this row expects two lookups.
        if (oneAfterTheOther)
            run(std::move(first));
        if (signInBetween) {
            // The first lookup must have reached the service before the sign-in; otherwise it
            // could still go out under the new session, and the two Authorization headers would
            // not differ.
            QVERIFY(vtl::test::waitFor([&] { return !sandbox().journal(QStringLiteral("core")).isEmpty(); }));
            // The stack's own signIn is used because the helper of this class would clear the
            // journal and lose the first lookup, which is counted below.
            stack->signIn();
        }
        QCoro::Task<> second = stats.getDataFromApi();
        // The first task is moved from exactly once, either here or before the second load was
        // started.
        if (!oneAfterTheOther)
            run(std::move(first));
        run(std::move(second));

        const QList<JournalEntry> asked = sandbox().journal(QStringLiteral("core"));
        // The list constructor repeats the line, so lookups = 2 expects two GET /Tenants and
        // nothing else on this listener.
        QCOMPARE(requestLines(asked), QStringList(lookups, QStringLiteral("GET /Tenants")));
        // Different headers show that the second lookup was sent with the new session and did not
        // wait for the answer to the old one.
        if (signInBetween)
            QVERIFY(asked.at(0).header(QStringLiteral("Authorization")) != asked.at(1).header(QStringLiteral("Authorization")));
        // Both holders must end alike: either both loaded or both in error, since a shared lookup
        // passes its failure to each of them.
        QCOMPARE(holder->is<GanttChartCarLoaded>(), loaded);
        QCOMPARE(stats.is<VehicleStatsLoaded>(), loaded);
        QCOMPARE(holder->is<GanttChartCarError>(), !loaded);
        QCOMPARE(stats.is<VehicleStatsError>(), !loaded);
        if (loaded)
            QCOMPARE(stats.tenant()->id(), holder->tenant()->id());
    }

    // A tenant without records is a normal result: the state is loaded and its four lists exist
    // but are empty, with no error. The reset comes after init has already signed in, so the
    // sign-in is repeated; north still holds the earlier id and is not used here.
    void emptyTenantLoadsFourEmptyLists()
    {
        sandbox().reset(QStringLiteral("empty"));
        signIn();
        auto holder = planning();
        run(holder->getDataFromApi());
        const auto *loaded = holder->as<GanttChartCarLoaded>();
        QVERIFY(loaded);
        QVERIFY(loaded->vehicles->empty() && loaded->assignments->empty() && loaded->cases->empty()
                && loaded->mileageReports->empty());
    }

    void failedLoadEndsInErrorSilently()
    {
        sandbox().addFault(json::Object{{QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
                                        {QStringLiteral("path"), json::Value(QStringLiteral("/Cases"))},
                                        {QStringLiteral("status"), json::Value(qint64(500))}});
        auto holder = planning();
        StateNames states(*holder);
        // Capturing starts before the load so that nothing logged during it is missed. A failed
        // load shows only in the state; the log must not carry the error's name.
        LogCapture log;
        run(holder->getDataFromApi());
        QCOMPARE(states.names, QStringList({"GanttChartCarLoading", "GanttChartCarError"}));
        QVERIFY(!log.contains(QStringLiteral("VantrelError")));
        // The other three were still awaited: all four went out.
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).size(), 4);
    }

    void filterKeepsTheLastLoadsRecordsOfItsVehicles()
    {
        auto holder = planning();
        // Only from a loaded state.
        run(holder->filterVehicles(QStringLiteral("Filter=PoolId%28%3D%29x&")));
        // A filter asked for before a load is ignored: the state stays initial and not even the
        // tenant lookup is sent.
        QVERIFY(holder->is<GanttChartCarInitial>());
        QVERIFY(sandbox().journal().isEmpty());

        run(holder->getDataFromApi());
        // Taking the pool from an existing vehicle guarantees that the filter matches at least
        // one.
        const QString pool = field(records("vehicles").at(0), "PoolId");
        const QStringList poolVehicles = recordIds("vehicles", [&](const json::Object &v) { return field(v, "PoolId") == pool; });
        sandbox().clearJournal();
        StateNames states(*holder);
        // The filter text is passed already percent-encoded, with its closing ampersand, and the
        // request check below expects it unchanged in the target.
        run(holder->filterVehicles(QStringLiteral("Filter=PoolId%28%3D%29") + pool + u'&'));
        QCOMPARE(states.names, QStringList({"GanttChartCarLoading", "GanttChartCarLoaded"}));
        // Only the vehicles are asked for again. The entries, cases and reports shown afterwards
        // are picked from the last load by vehicle id, which the comparisons with inPool check.
        QCOMPARE(requestLines(sandbox().journal()),
                 QStringList({"GET /Vehicles?Filter=PoolId%28%3D%29" + pool + "&"}));
        const auto *loaded = holder->as<GanttChartCarLoaded>();
        QCOMPARE(idsOf(*loaded->vehicles), poolVehicles);
        const QSet<QString> ids(poolVehicles.begin(), poolVehicles.end());
        const auto inPool = [&](const json::Object &r) { return ids.contains(field(r, "VehicleId")); };
        QCOMPARE(idsOf(*loaded->assignments), recordIds("calendar", inPool));
        QCOMPARE(idsOf(*loaded->cases), recordIds("cases", inPool));
        QCOMPARE(idsOf(*loaded->mileageReports), recordIds("mileagereports", inPool));
        // Guards against a pool without bookings, for which the comparison of entries would hold
        // trivially.
        QVERIFY(!loaded->assignments->empty());
    }

    void searchTakesWhatTheLastLoadHolds()
    {
        auto holder = planning();
        run(holder->getDataFromApi());
        sandbox().clearJournal();
        // A team name: it matches entries only, whose vehicles the vehicle search does not find.
        run(holder->searchItems(QStringLiteral("Night Shift")));
        const auto *loaded = holder->as<GanttChartCarLoaded>();
        QVERIFY(loaded);
        // Two searches and nothing else: the missing vehicles come from the last load.
        QCOMPARE(sandbox().journal().size(), 2);
        QStringList teamEntries;
        // lastFullLoad still gives the complete lists after a search, while the state holds only
        // the matches, so the expected entries are taken from there. An entry without an assignee
        // name counts as empty text and does not match.
        for (const VehicleAssignment &e : *holder->lastFullLoad()->assignments)
            if (e.assigneeName().value_or(QString()).contains(QStringLiteral("Night Shift")))
                teamEntries << QString::number(e.id());
        QVERIFY(!teamEntries.isEmpty());
        QCOMPARE(idsOf(*loaded->assignments), teamEntries);
        QStringList bookedInOrder;
        // Vehicles are expected in the order in which the entries first mention them, each once:
        // entries for A, B, A give A, B.
        for (const VehicleAssignment &e : *loaded->assignments)
            if (!bookedInOrder.contains(e.vehicleId()))
                bookedInOrder << e.vehicleId();
        QCOMPARE(idsOf(*loaded->vehicles), bookedInOrder);
        // Cases and reports of those vehicles are kept.
        const QSet<QString> ids(bookedInOrder.begin(), bookedInOrder.end());
        QCOMPARE(idsOf(*loaded->cases), recordIds("cases", [&](const json::Object &c) { return ids.contains(field(c, "VehicleId")); }));
        QVERIFY(!loaded->mileageReports->empty());
    }

    void searchWithoutALoadAsksForTheGapsAndSkipsVanishedVehicles()
    {
        // Any existing vehicle will do, but its plate must lead to that vehicle alone, since the
        // result is compared with a list of one id.
        const json::Object first = records("vehicles").at(0);
        const QString plate = field(first, "LicencePlate");
        const QString vehicleId = field(first, "Id");
        auto holder = planning();
        StateNames states(*holder);
        // A plate: the vehicle is found, no entry is: its entries are asked for by filter.
        run(holder->searchItems(plate));
        QCOMPARE(states.names, QStringList({"GanttChartCarLoading", "GanttChartCarLoaded"}));
        // Checks only that this request is among those sent, as the search itself and the tenant
        // lookup are in the journal too.
        QVERIFY(requestLines(sandbox().journal())
                    .contains("GET /VehicleCalendar?Filter=VehicleId(=)" + vehicleId));
        const auto *loaded = holder->as<GanttChartCarLoaded>();
        QCOMPARE(idsOf(*loaded->vehicles), QStringList{vehicleId});
        QCOMPARE(idsOf(*loaded->assignments),
                 recordIds("calendar", [&](const json::Object &e) { return field(e, "VehicleId") == vehicleId; }));
        // Cases and reports are filled from the last load. This holder has none, so they stay
        // empty.
        QVERIFY(loaded->cases->empty() && loaded->mileageReports->empty());

        // A team name without a load: the booked vehicles are asked for one by one; one is gone.
        auto full = planning();
        // This second holder is loaded only to find out which vehicles are booked. The search
        // under test runs on another one that has no load to fall back on.
        run(full->getDataFromApi());
        QStringList booked;
        for (const VehicleAssignment &e : *full->lastFullLoad()->assignments)
            if (e.assigneeName() == QStringLiteral("Night Shift") && !booked.contains(e.vehicleId()))
                booked << e.vehicleId();
        // With at least three vehicles, taking out the second leaves one on each side of the gap,
        // so the order of the result can be checked around it.
        QVERIFY(booked.size() > 2);
        sandbox().addFault(json::Object{{QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
                                        {QStringLiteral("path"), json::Value(QStringLiteral("/Vehicles/") + booked.at(1))},
                                        {QStringLiteral("status"), json::Value(qint64(404))}});
        auto fresh = planning();
        // Drops the requests of the full load, so that the count by id below covers the search
        // alone.
        sandbox().clearJournal();
        run(fresh->searchItems(QStringLiteral("Night Shift")));
        const auto *found = fresh->as<GanttChartCarLoaded>();
        QVERIFY(found);
        // The vanished vehicle is left out and the others keep their order: A, B, C with B gone
        // gives A, C.
        QStringList expected = booked;
        expected.removeAt(1);
        QCOMPARE(idsOf(*found->vehicles), expected);
        int byId = 0;
        // The trailing slash tells lookups by id from the vehicle search, whose target has no
        // slash after Vehicles. The vanished vehicle is counted too: its 404 does not keep the
        // remaining ones from being asked for.
        for (const QString &t : requestLines(sandbox().journal()))
            byId += t.startsWith(QLatin1String("GET /Vehicles/")) ? 1 : 0;
        QCOMPARE(byId, int(booked.size()));
    }

    // No match ends in a loaded state with empty lists, not in an error, and as there are no gaps
    // to fill no further request follows the two searches.
    void searchThatFindsNothing()
    {
        auto holder = planning();
        run(holder->searchItems(QStringLiteral("no such thing anywhere")));
        const auto *loaded = holder->as<GanttChartCarLoaded>();
        QVERIFY(loaded && loaded->vehicles->empty() && loaded->assignments->empty());
        QCOMPARE(sandbox().journal().size(), 3); // tenants and the two searches
    }

    void changesSendAndReload()
    {
        auto holder = planning();
        // Case and report changes need a loaded state; nothing is sent before one.
        run(holder->deleteCase(1));
        run(holder->createMileageReport({}));
        QVERIFY(holder->is<GanttChartCarInitial>());
        QVERIFY(sandbox().journal().isEmpty());

        run(holder->getDataFromApi());
        // The vehicle is copied because the changes below replace the loaded state, and it is
        // needed again for the new case.
        const Vehicle vehicle = holder->as<GanttChartCarLoaded>()->vehicles->front();
        const size_t entriesBefore = holder->as<GanttChartCarLoaded>()->assignments->size();
        const QString team = field(records("calendar").at(0), "AssignedToId");
        sandbox().clearJournal();
        StateNames states(*holder);
        VehicleAssignment::Fields entry;
        entry.vehicleId = vehicle.id();
        entry.fromTime = CivilDateTime(2026, 12, 20, 8, 0);
        entry.toTime = CivilDateTime(2026, 12, 21, 17, 0);
        entry.assignedToId = team;
        entry.assigneeType = 2;
        entry.vehicleName = vehicle.displayName().value_or(QString());
        entry.assigneeName = QStringLiteral("Team");
        run(holder->createVehicleCalendarEntry(VehicleAssignment(entry)));
        QCOMPARE(states.names, QStringList({"GanttChartCarLoading", "GanttChartCarLoaded"}));
        // The reload adds its own requests to this journal, so the change is looked for in first
        // place: it must be sent before the lists are read again.
        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("fleet"));
        QCOMPARE(sent.at(0).method, QStringLiteral("POST"));
        QCOMPARE(sent.at(0).target, QStringLiteral("/VehicleCalendar"));
        // The entry built above has no tenant set; the tenant in the body is filled in on the way
        // to the service.
        QVERIFY(sent.at(0).body.contains("\"TenantId\":\"" + north.toUtf8() + "\""));
        QVERIFY(sent.at(0).body.contains("\"AssigneeType\":2"));
        // The count comes from the reloaded state, so it shows that the service holds the new
        // entry.
        QCOMPARE(holder->as<GanttChartCarLoaded>()->assignments->size(), entriesBefore + 1);

        const Case existing = holder->as<GanttChartCarLoaded>()->cases->front();
        sandbox().clearJournal();
        run(holder->updateCase(existing.copyWith({.comment = QStringLiteral("checked")})));
        const QList<JournalEntry> update = sandbox().journal(QStringLiteral("fleet"));
        QCOMPARE(update.at(0).method + u' ' + update.at(0).target, QStringLiteral("POST /Cases"));
        // Updating and creating both go out as POST /Cases and differ by the id: an update carries
        // the existing one, while the creation below sends 0.
        QVERIFY(update.at(0).body.startsWith("{\"Id\":" + QByteArray::number(existing.id()) + ","));

        GanttChartCarCubit::NewCase values;
        values.name = QStringLiteral("Brakes");
        values.vehicleId = vehicle.id();
        values.caseTypeId = existing.caseTypeId();
        values.startDate = values.expectedEndDate = values.endDate = CivilDateTime(2026, 12, 22, 9, 0);
        values.mileage = 1200;
        sandbox().clearJournal();
        run(holder->createCase(values));
        const QByteArray body = sandbox().journal(QStringLiteral("fleet")).at(0).body;
        QVERIFY(body.startsWith("{\"Id\":0,\"TenantId\":\"" + north.toUtf8() + "\""));
        // NewCase is not given an assignee type here, so this value comes from the code that
        // builds the request.
        QVERIFY(body.contains("\"AssigneeType\":1"));
        QVERIFY(body.contains("\"Mileage\":1200"));
        QVERIFY(holder->is<GanttChartCarLoaded>());
    }

    // A refused change keeps the chart as it was and tells the caller why; nothing is reloaded.
    void failedChangeKeepsTheLoadedState_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("entry");
        QTest::newRow("report delete") << QStringLiteral("DELETE") << false;
        QTest::newRow("calendar entry update") << QStringLiteral("PUT") << true;
    }

    // The entry column chooses between updating a calendar entry and deleting a report; the method
    // column must name the HTTP method of that change, or the fault would not hit it.
    void failedChangeKeepsTheLoadedState()
    {
        QFETCH(QString, method);
        QFETCH(bool, entry);
        auto holder = planning();
        run(holder->getDataFromApi());
        // A copy, because the change publishes a loading state in place of this one. The copy is
        // what the restored state is compared with.
        const GanttChartCarLoaded before = *holder->as<GanttChartCarLoaded>();
        // No path is given, so the fault is bound to the method only. Reads would still succeed,
        // which means that a reload after the failure would be visible in the journal instead of
        // failing as well.
        sandbox().addFault(json::Object{{QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
                                        {QStringLiteral("method"), json::Value(method)},
                                        {QStringLiteral("status"), json::Value(qint64(500))}});
        LogCapture log;
        sandbox().clearJournal();
        StateNames states(*holder);
        const GanttChartCarCubit::ChangeOutcome outcome =
            entry ? run(holder->updateVehicleCalendarEntry(before.assignments->front()))
                  : run(holder->deleteMileageReport(before.mileageReports->front().id()));
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.errorText.isEmpty());
        // The loading state is published before the change is sent, and on failure the previous
        // loaded state is put back, so the names look like those of a reload although none took
        // place.
        QCOMPARE(states.names, QStringList({"GanttChartCarLoading", "GanttChartCarLoaded"}));
        QVERIFY(holder->is<GanttChartCarLoaded>());
        QVERIFY(*holder->as<GanttChartCarLoaded>() == before);
        if (!entry)
            QVERIFY(!log.linesContaining(QStringLiteral("Error ")).isEmpty());
        QCOMPARE(sandbox().journal().size(), 1); // no reload after the failure
        sandbox().clearFaults();

        // With the fault removed the same holder must accept a change again, so one refusal does
        // not leave it stuck. The list is then one report shorter.
        const GanttChartCarCubit::ChangeOutcome done = run(holder->deleteMileageReport(before.mileageReports->front().id()));
        QVERIFY(done.ok);
        QCOMPARE(holder->as<GanttChartCarLoaded>()->mileageReports->size(), before.mileageReports->size() - 1);
    }

    // A change whose connection drops before the answer: sent once, told as possibly saved, and the
    // chart loaded again (the service may hold the change after all).
    void lostChangeIsSentOnceAndReloads_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("case update") << QStringLiteral("POST") << QStringLiteral("/Cases");
        QTest::newRow("calendar entry update") << QStringLiteral("PUT") << QStringLiteral("/VehicleCalendar");
        QTest::newRow("report delete") << QStringLiteral("DELETE") << QStringLiteral("/MileageReports");
    }
    void lostChangeIsSentOnceAndReloads()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        auto holder = planning();
        run(holder->getDataFromApi());
        const GanttChartCarLoaded before = *holder->as<GanttChartCarLoaded>();
        // The fault names the method of the change, so only the change loses its connection and
        // the reads of the reload get their answers.
        sandbox().addFault(json::Object{{QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
                                        {QStringLiteral("method"), json::Value(method)},
                                        {QStringLiteral("path"), json::Value(path)},
                                        {QStringLiteral("drop"), json::Value(true)}});
        sandbox().clearJournal();
        const GanttChartCarCubit::ChangeOutcome outcome =
            method == u"POST"   ? run(holder->updateCase(before.cases->front()))
            : method == u"PUT" ? run(holder->updateVehicleCalendarEntry(before.assignments->front()))
                               : run(holder->deleteMileageReport(before.mileageReports->front().id()));
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.errorText, QStringLiteral("The connection was lost; the change may or may not have been saved."));
        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("fleet"));
        // Exactly one request with the method of the change may be in the journal. Sending it
        // again could apply it twice, as the first one may have been carried out.
        QCOMPARE(std::count_if(sent.begin(), sent.end(), [&](const JournalEntry &e) { return e.method == method; }), 1);
        // The target is compared by its beginning because deleting a report adds the id to the
        // path.
        QVERIFY(sent.front().target.startsWith(path));
        QVERIFY(std::any_of(sent.begin(), sent.end(),
                            [](const JournalEntry &e) { return e.method == u"GET" && e.target.startsWith(u"/MileageReports"); }));
        // Only the kind of state is checked, not its contents, since the change may or may not be
        // in the reloaded lists.
        QVERIFY(holder->is<GanttChartCarLoaded>());
    }

    // A change started as the dialogs start it answers through a request of its own: busy until
    // the answer, then ok (the chart reloaded first) or the user's text of the refusal. Before a
    // load nothing is sent; a request dropped by its view leaves the change to run.
    void changeRequestsAnswerTheirView()
    {
        auto holder = planning();
        // The caller owns the returned request, so it goes straight into a unique_ptr. It is busy
        // at first even when nothing will be sent: the refusal arrives through the event loop,
        // which leaves a view time to connect.
        const std::unique_ptr<ChangeRequest> early(holder->startDeleteMileageReport(1));
        QVERIFY(early->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!early->busy(), 15000);
        QVERIFY(!early->ok());
        QCOMPARE(early->errorText(), QStringLiteral("The list is not loaded yet, please try again."));
        QVERIFY(sandbox().journal().isEmpty());

        run(holder->getDataFromApi());
        const GanttChartCarLoaded before = *holder->as<GanttChartCarLoaded>();
        // Ids are taken from the copy, because the holder's own list is replaced after each
        // successful change.
        const qint64 first = before.mileageReports->at(0).id();
        // The service answers with a problem document whose title must reach the user's text. The
        // fault applies once, so the next delete of the same report goes through.
        sandbox().addFault(json::Object{
            {QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
            {QStringLiteral("method"), json::Value(QStringLiteral("DELETE"))},
            {QStringLiteral("status"), json::Value(qint64(400))},
            {QStringLiteral("content_type"), json::Value(QStringLiteral("application/problem+json"))},
            {QStringLiteral("json"), json::Value(json::Object{
                 {QStringLiteral("title"), json::Value(QStringLiteral("The report is locked"))},
                 {QStringLiteral("status"), json::Value(qint64(400))}})},
            {QStringLiteral("times"), json::Value(qint64(1))}});
        const std::unique_ptr<ChangeRequest> refused(holder->startDeleteMileageReport(first));
        // The spy is attached after the start and still sees the answer, because finished is not
        // emitted before control returns to the event loop.
        QSignalSpy refusedAnswer(refused.get(), &ChangeRequest::finished);
        QTRY_VERIFY_WITH_TIMEOUT(!refused->busy(), 15000);
        QCOMPARE(refusedAnswer.size(), 1);
        QCOMPARE(refusedAnswer.at(0).at(0).toBool(), false);
        QVERIFY2(refused->errorText().contains(QStringLiteral("The report is locked")), qPrintable(refused->errorText()));
        QVERIFY(*holder->as<GanttChartCarLoaded>() == before);

        const std::unique_ptr<ChangeRequest> done(holder->startDeleteMileageReport(first));
        QTRY_VERIFY_WITH_TIMEOUT(!done->busy(), 15000);
        QVERIFY(done->ok());
        QCOMPARE(done->errorText(), QString());
        // Checked without waiting: by the time the request is no longer busy, the chart has been
        // reloaded.
        QCOMPARE(holder->as<GanttChartCarLoaded>()->mileageReports->size(), before.mileageReports->size() - 1);

        sandbox().clearJournal();
        const qint64 second = before.mileageReports->at(1).id();
        // Deleting the request at once stands for a view that closes. The change goes on without
        // it, so the test can follow it only through the holder's state.
        delete holder->startDeleteMileageReport(second);
        // The kind of state is tested before the list is read, as there is no loaded state to look
        // into while the reload runs. Two reports are gone by then, one from the step above and
        // one from this.
        QTRY_VERIFY_WITH_TIMEOUT(holder->is<GanttChartCarLoaded>()
                                     && holder->as<GanttChartCarLoaded>()->mileageReports->size()
                                            == before.mileageReports->size() - 2,
                                 15000);
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).at(0).target,
                 QStringLiteral("/MileageReports/") + QString::number(second));
    }

    void entryDeletedElsewhereKeepsTheChart()
    {
        auto holder = planning();
        run(holder->getDataFromApi());
        // The signal is watched from before the first lookup, so that an existing entry is shown
        // not to raise it.
        QSignalSpy gone(holder.get(), &GanttChartCarCubit::recordGone);
        const qint64 id = holder->as<GanttChartCarLoaded>()->assignments->front().id();
        const auto entry = run(holder->loadVehicleCalendarItem(id));
        QVERIFY(entry && entry->id() == id);
        QCOMPARE(gone.size(), 0);

        const auto missing = run(holder->loadVehicleCalendarItem(987654321));
        QVERIFY(!missing);
        QCOMPARE(gone.size(), 1);
        // The chart may already be loading again at this point, so the check excludes only the
        // error state and the next line waits for the reload to end.
        QVERIFY(!holder->is<GanttChartCarError>());
        QVERIFY(vtl::test::waitFor([&] { return holder->is<GanttChartCarLoaded>(); }));
    }

    void lateAnswerForAClosedHolderIsDropped()
    {
        // With neither path nor count the delay holds for each request to this listener, so the
        // answers are still outstanding when the holders are destroyed.
        sandbox().addFault(json::Object{{QStringLiteral("listener"), json::Value(QStringLiteral("fleet"))},
                                        {QStringLiteral("delay_ms"), json::Value(qint64(300))}});
        auto holder = planning();
        // The returned task is dropped on purpose; the coroutine runs on without it, as it does
        // when no caller waits for the load.
        holder->getDataFromApi();
        auto stats = std::make_unique<VehicleStatsCubit>(repos().vehicleStatistics(), repos().tenants(), repos().availabilities());
        stats->getDataFromApi();
        // Five requests are the four of the planning load and at least one from the statistics, so
        // both holders have something in flight before they are closed.
        QVERIFY(vtl::test::waitFor([&] { return sandbox().journal(QStringLiteral("fleet")).size() >= 5; }));
        holder.reset();
        stats.reset();
        // Twice the delay of 300 ms, with the event loop running, gives the late answers time to
        // arrive. There is nothing to compare: the test passes if they touch no destroyed holder.
        QTest::qWait(600); // the answers arrive for holders that are gone
    }

    void vehicleStatsAndOneCase()
    {
        VehicleStatsCubit stats(repos().vehicleStatistics(), repos().tenants(), repos().availabilities());
        StateNames states(stats);
        LogCapture log;
        run(stats.getDataFromApi());
        QCOMPARE(states.names, QStringList({"VehicleStatsLoading", "VehicleStatsLoaded"}));
        QVERIFY(!stats.as<VehicleStatsLoaded>()->vehicleStats->empty());
        // One chip per distinct availability, valued by the id of that name.
        const QVariantList choices = stats.availabilityChoices();
        QVERIFY(!choices.isEmpty());
        QStringList labels;
        for (const QVariant &c : choices)
            labels << c.toMap().value(QStringLiteral("label")).toString();
        // The set drops duplicates, so equal sizes mean that no label occurs twice.
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
        // The availabilities are read again from the repository to find the id behind the first
        // label. Only the first choice is checked for its value.
        for (const Availability &a : run(repos().availabilities().getAvailabilities(north)))
            if (a.name() == labels.first())
                QCOMPARE(choices.first().toMap().value(QStringLiteral("value")).toLongLong(), a.id());
        QVERIFY(log.developerLines().contains(QStringLiteral("Tenant: ") + north));

        CasesCubit cases(repos().cases(), repos().tenants());
        const qint64 id = recordIds("cases").at(0).toLongLong();
        run(cases.getCaseById(id));
        QCOMPARE(cases.as<CaseByIdLoaded>()->loadedCase.id(), id);
        // An id the sandbox does not hold turns the state from loaded to error and leaves a line
        // in the log.
        run(cases.getCaseById(987654321));
        QVERIFY(cases.is<CasesError>());
        QVERIFY(!log.linesContaining(QStringLiteral("error ")).isEmpty());
    }
};

// Runs with a QCoreApplication, so no display is needed while the event loop still serves the
// network and the timers. The moc output is included after it because the test class is declared
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPlanningHolders)
#include "tst_planning_holders.moc"
