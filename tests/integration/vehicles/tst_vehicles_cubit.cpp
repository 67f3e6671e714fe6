// The vehicles state holder against the sandbox: the states it publishes, the requests it sends
// (from the sandbox's journal) and what it does when the service fails or its owner goes away.

#include "change_answer.h"
#include "sandbox.h"
#include "service_stack.h"
#include "state_recorder.h"
#include "test_support.h"

#include "net/api_calls.h"
#include "repositories/repository_provider.h"
#include "state/vehicles_cubit/vehicles_cubit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <memory>

using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::ServiceStack;
using vtl::test::StateRecorder;
using vtl::test::run;

namespace {

// Reads the body as the sandbox recorded it, so the checks see what went over the wire and not
// what the cubit holds.
json::Object bodyOf(const vtl::test::JournalEntry &entry)
{
    return json::read(entry.body).toObject();
}

// Keys come in the object's own iteration order. The create test compares them with an ordered
// list, so the order of the fields counts as well as their names.
QStringList keysOf(const json::Object &object)
{
    QStringList keys;
    for (const auto &[key, value] : object)
        keys << key;
    return keys;
}

// The marker keeps a missing key, a number or a null apart from an empty text. An id sent as the
// number 3 gives "<not a text>" and fails against "3", so the tests pin that ids travel as texts.
QString textAt(const json::Object &object, const char *key)
{
    const json::Value *value = object.find(QString::fromLatin1(key));
    return value && value->isString() ? value->toString() : QStringLiteral("<not a text>");
}

// The fleet requests of the journal as "METHOD target".
QStringList fleetRequests(Sandbox &sandbox)
{
    // The tenant request goes to the core listener and so does not show up here; a whole load
    // counts as five lines.
    return sandbox.requestLines(QStringLiteral("fleet"));
}

} // namespace

// One service stack serves all the tests, and init brings its sandbox back to a known start before
// each of them. Each test makes its own cubit, so state passes between tests only through the
// stack.
class TestVehiclesCubit : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceStack> stack;
    // Dereferences the stack, so it may be used only once initTestCase has made it.
    Sandbox &sandbox() const { return stack->sandbox(); }
    RepositoryProvider &repos() const { return stack->repos(); }

    // The cubit gets plain pointers to the stack's repositories. The stack is a member and the
    // cubits are locals of the tests, so the repositories outlive each cubit.
    std::unique_ptr<VehiclesCubit> makeCubit()
    {
        return std::make_unique<VehiclesCubit>(VehiclesCubit::Repositories{
            .availabilitiesRepository = &repos().availabilities(),
            .generalStatusesRepository = &repos().generalStatuses(),
            .poolsRepository = &repos().pools(),
            .tenantsRepository = &repos().tenants(),
            .vehicleTypesRepository = &repos().vehicleTypes(),
            .vehiclesRepository = &repos().vehicles()});
    }

    // A loaded holder; the journal is cleared after its load.
    std::unique_ptr<VehiclesCubit> loadedCubit()
    {
        auto cubit = makeCubit();
        run(cubit->getDataFromApi());
        // QVERIFY leaves the function with a bare return, which does not fit a function that
        // returns a value, so a failed load ends the whole program here.
        if (!cubit->is<VehiclesLoaded>())
            qFatal("the vehicles did not load");
        // Without this the load's own requests would be counted in the tests, which compare exact
        // numbers and positions of journal entries.
        sandbox().clearJournal();
        return cubit;
    }

    // Takes the last entry of each lookup list, so none of the four may be empty; the vehicle list
    // may be. With four pools loaded, the chosen pool is never the first one, which the test of
    // unlisted vehicles depends on. The fixed VIN is how the create test finds its new vehicle.
    VehiclesCubit::VehicleInput inputFrom(const VehiclesLoaded &loaded, const QString &name)
    {
        return VehiclesCubit::VehicleInput{.availability = loaded.availabilities.back(),
                                           .displayName = name,
                                           .generalStatus = loaded.generalStatuses.back(),
                                           .licencePlate = QStringLiteral("B-VT 16"),
                                           .model = QStringLiteral("eVito"),
                                           .pool = loaded.pools.back(),
                                           .type = QStringLiteral("Van"),
                                           .vehicleType = loaded.vehicleTypes.back(),
                                           .vin = QStringLiteral("WDF44770313000016")};
    }

    // The tenant id expected in the x-tenant header of the fleet requests and in the body of a
    // create.
    QString northTenant() { return sandbox().workingTenant(); }

    // A failure for one method on the fleet listener, so a refused change leaves the GET requests
    // of a reload alone. The delete test passes "/Vehicles" although its request goes to
    // "/Vehicles/" and an id, so the path has to cover longer targets too.
    json::Object fault(const char *method, const char *path, int status)
    {
        return json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                            {QStringLiteral("method"), QString::fromLatin1(method)},
                            {QStringLiteral("path"), QString::fromLatin1(path)},
                            {QStringLiteral("status"), status}};
    }

private slots:
    // Qt Test calls this once, before the first test. Qt derives its default settings and data
    // locations from the application name, so the name is set before the stack is built.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_vehicles_cubit"));
        stack = std::make_unique<ServiceStack>();
    }

    // Qt Test calls this before each test and again before each data row. The order matters: sign
    // in on the freshly reset sandbox, then clear the journal so that the requests of the sign-in
    // are not counted.
    void init()
    {
        sandbox().reset();
        stack->signIn();
        sandbox().clearJournal();
    }

    // Pins the two stages of a load: one tenant request to core, then five list requests to fleet
    // that already carry the tenant it found.
    void loadAsksTheTenantThenFiveListsAtOnce()
    {
        auto cubit = makeCubit();
        // Attached before the load starts, so the first Loading is caught as well.
        StateRecorder<VehiclesCubit> states(*cubit);
        LogCapture log;
        run(cubit->getDataFromApi());
        const auto fleet = sandbox().journal(QStringLiteral("fleet"));
        QCOMPARE(fleet.size(), 5);
        QStringList targets;
        for (const auto &e : fleet) {
            targets << e.target;
            // The header can be filled only after the tenant request was answered, so this also
            // shows that the tenant comes before the lists.
            QCOMPARE(e.header(QStringLiteral("x-tenant")), northTenant());
        }
        // All five are under way together, so they reach the service in any order.
        targets.sort();
        // The sort goes by character code, so "/VehicleTypes" stands before "/Vehicles": a capital
        // T comes before a small s. The targets must match letter for letter, "Availabilies"
        // included.
        QCOMPARE(targets, (QStringList{"/Lookup/Availabilies", "/Lookup/GeneralStatuses", "/Pools", "/VehicleTypes",
                                        "/Vehicles"}));
        const auto core = sandbox().journal(QStringLiteral("core"));
        QCOMPARE(core.size(), 1);
        QCOMPARE(core.at(0).target, QStringLiteral("/Tenants"));
        // The tenant is not known yet when this request leaves, so it carries no tenant header.
        // QString equality does not tell a null text from an empty one, so either would pass.
        QCOMPARE(core.at(0).header(QStringLiteral("x-tenant")), QString());

        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        // Used without a null check: the comparison above has already ended the test if the last
        // state is not Loaded.
        const auto *loaded = cubit->as<VehiclesLoaded>();
        // The size_t casts give both sides of QCOMPARE the same type.
        QCOMPARE(loaded->vehicles.size(), size_t(60));
        QCOMPARE(loaded->pools.size(), size_t(4));
        QCOMPARE(loaded->vehicleTypes.size(), size_t(5));
        QCOMPARE(loaded->generalStatuses.size(), size_t(4));
        QCOMPARE(loaded->availabilities.size(), size_t(4));
        QCOMPARE(cubit->tenant()->id(), northTenant());
        QVERIFY(log.developerLines().contains(QStringLiteral("Tenant: ") + northTenant()));
        QCOMPARE(cubit->phase(), QStringLiteral("loaded"));
        QCOMPARE(cubit->vehicleCount(), 60);
        QCOMPARE(cubit->poolsForQml().size(), 4);
    }

    // Shows by timing that no list waits for another's answer: one list is held back, and the
    // requests of all five must still arrive before it answers.
    void lateListsAreAskedBeforeTheSlowOneAnswers()
    {
        sandbox().addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                        {QStringLiteral("path"), QStringLiteral("/Pools")},
                                        {QStringLiteral("delay_ms"), 800}});
        auto cubit = makeCubit();
        // The start form returns at once, so the test can look at the journal in mid-load; run
        // would only come back at the end.
        cubit->startGetDataFromApi();
        // The limit of 700 ms lies below the 800 ms delay of "/Pools". A load that waited for the
        // pools before asking for the next list would not reach five requests in time.
        QVERIFY(vtl::test::waitFor([&] { return sandbox().journal(QStringLiteral("fleet")).size() == 5; }, 700));
        // The pools are still held back at this point, so the cubit must not publish a partly
        // filled list.
        QCOMPARE(cubit->phase(), QStringLiteral("loading"));
        QVERIFY(vtl::test::waitFor([&] { return cubit->phase() == QLatin1String("loaded"); }));
    }

    // The last column is the number of fleet requests expected despite the failure. One failed
    // list does not hold back the other four, so it stays 5; without a tenant no list is asked
    // for, so it is 0.
    void failedLoads_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("fleetRequests");
        QTest::newRow("vehicles fail") << "fleet" << "/Vehicles" << 5;
        QTest::newRow("a lookup fails") << "fleet" << "/Lookup/Availabilies" << 5;
        QTest::newRow("no tenant") << "core" << "/Tenants" << 0;
    }

    // Checks a failed load first, then that the error state refuses filter, create, update, delete
    // and import without a new state or a request.
    void failedLoads()
    {
        QFETCH(QString, listener);
        QFETCH(QString, path);
        // Inside this test the name means the fetched number and hides the helper function
        // fleetRequests, which is why the journal is read directly below.
        QFETCH(int, fleetRequests);
        sandbox().addFault(json::Object{{QStringLiteral("listener"), listener},
                                        {QStringLiteral("path"), path},
                                        {QStringLiteral("status"), 500}});
        auto cubit = makeCubit();
        StateRecorder<VehiclesCubit> states(*cubit);
        LogCapture log;
        run(cubit->getDataFromApi());
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Error"));
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).size(), fleetRequests);
        QVERIFY(!cubit->errorText().isEmpty());
        // The holder prints no error line of its own (the tenant call prints its own "err").
        if (listener == QLatin1String("fleet")) {
            // The prefix "err " is tested with its blank, so only that exact form and lines
            // starting with "Error" count as error output.
            for (const QString &line : log.lines())
                QVERIFY2(!line.startsWith(QLatin1String("Error")) && !line.startsWith(QLatin1String("err ")),
                         qPrintable(line));
        }

        // Nothing else goes anywhere from the error state.
        sandbox().clearJournal();
        // Emptied along with the journal, so that the two emptiness checks at the end speak only
        // of the calls made from the error state.
        states.clear();
        // Made by hand because the cubit has no loaded state to take an input from. Each lookup
        // holds exactly one entry, since inputFrom takes the last one.
        VehiclesLoaded nothing{{}, {VehicleType(3, QStringLiteral("Van"), QString())},
                               {Pool(QStringLiteral("p"), QStringLiteral("P"), QString())},
                               {Availability(1, QStringLiteral("A"))},
                               {GeneralStatus(1, QStringLiteral("G"))}};
        // The refusal comes back as a plain false, so a caller must look at the result; no state
        // change tells of it.
        QCOMPARE(run(cubit->createVehicle(inputFrom(nothing, QStringLiteral("x")))), false);
        QCOMPARE(run(cubit->updateVehicle(inputFrom(nothing, QStringLiteral("x")), Vehicle())), false);
        run(cubit->filterVehiclesList(QString()));
        run(cubit->deleteVehicle(QStringLiteral("v")));
        const auto imported = run(cubit->importVehicle({json::Object{}}));
        QCOMPARE(imported.created, 0);
        QVERIFY(states.empty());
        // Asked without a listener, so a stray tenant request would be noticed as well as a fleet
        // one.
        QCOMPARE(sandbox().journal().size(), 0);
    }

    // The query goes behind the question mark unchanged, still percent-encoded ("%28%3D%29" is
    // "(=)") and with its closing "&". An empty query still leaves the bare "?" in the target.
    void filterKeepsTheLookupsAndSendsTheQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("target");
        QTest::newRow("nothing chosen") << "" << "/Vehicles?";
        QTest::newRow("vehicle type 2") << "Filter=VehicleTypeId%28%3D%292&" << "/Vehicles?Filter=VehicleTypeId%28%3D%292&";
    }

    // A filter fetches only the vehicles. The lookups of the new state are carried over from the
    // old one, which the single request in the journal proves.
    void filterKeepsTheLookupsAndSendsTheQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, target);
        auto cubit = loadedCubit();
        // A copy and not the pointer, because the filter publishes new states and the old lists
        // are still needed for the comparison.
        const VehiclesLoaded before = *cubit->as<VehiclesLoaded>();
        StateRecorder<VehiclesCubit> states(*cubit);
        run(cubit->filterVehiclesList(query));
        QCOMPARE(fleetRequests(sandbox()), QStringList{"GET " + target});
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        const auto *after = cubit->as<VehiclesLoaded>();
        QCOMPARE(after->pools, before.pools);
        QCOMPARE(after->vehicleTypes, before.vehicleTypes);
        QCOMPARE(after->generalStatuses, before.generalStatuses);
        QCOMPARE(after->availabilities, before.availabilities);
        if (query.isEmpty()) {
            QCOMPARE(after->vehicles, before.vehicles);
        } else {
            // Needed for the loop below, which would pass over an empty list without checking
            // anything. The next check makes sure that the query really left some vehicles out.
            QVERIFY(!after->vehicles.empty());
            QVERIFY(after->vehicles.size() < before.vehicles.size());
            for (const Vehicle &v : after->vehicles)
                QCOMPARE(v.vehicleTypeId(), qint64(2));
        }
    }

    // A failed filter ends in Error and does not bring back the previous list, unlike a refused
    // create, update or delete, which goes back to Loaded.
    void filterFailureEndsInTheErrorState()
    {
        auto cubit = loadedCubit();
        // Added after loadedCubit, whose own GET of "/Vehicles" would otherwise fail and end the
        // program.
        sandbox().addFault(fault("GET", "/Vehicles", 502));
        StateRecorder<VehiclesCubit> states(*cubit);
        run(cubit->filterVehiclesList(QStringLiteral("Filter=PoolId%28%3D%29x&")));
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Error"));
    }

    // Pins the body of a create field by field, then the full reload that brings in the new
    // vehicle.
    void createSendsTheHandBuiltBodyThenReloads()
    {
        auto cubit = loadedCubit();
        const VehiclesLoaded before = *cubit->as<VehiclesLoaded>();
        StateRecorder<VehiclesCubit> states(*cubit);
        // The empty display name must reach the service as an empty text under its key and not be
        // left out.
        VehiclesCubit::VehicleInput input = inputFrom(before, QString());
        input.vehicleType = VehicleType(3, before.vehicleTypes.at(2).name(), QString());
        // Confirms that the entry whose name was borrowed really has id 3, so that the input's id
        // and name belong together.
        QVERIFY(before.vehicleTypes.at(2).id() == 3);
        QCOMPARE(run(cubit->createVehicle(input)), true);

        // Holds all fleet requests, not only the POST: entry 0 is the create and the five lists of
        // the reload follow, which makes 6.
        const auto posts = sandbox().journal(QStringLiteral("fleet"));
        QCOMPARE(posts.at(0).method, QStringLiteral("POST"));
        QCOMPARE(posts.at(0).target, QStringLiteral("/Vehicles"));
        const json::Object body = bodyOf(posts.at(0));
        QCOMPARE(keysOf(body), (QStringList{"DisplayName", "LicencePlate", "VIN", "Model", "Type", "TenantId", "PoolId",
                                            "VehicleTypeId", "GeneralStatusId", "AvailabilityId"}));
        QCOMPARE(textAt(body, "DisplayName"), QString());
        QCOMPARE(textAt(body, "Type"), QStringLiteral("Van"));
        QCOMPARE(textAt(body, "TenantId"), northTenant());
        QCOMPARE(textAt(body, "PoolId"), input.pool.id());
        QCOMPARE(textAt(body, "VehicleTypeId"), QStringLiteral("3"));
        QCOMPARE(textAt(body, "GeneralStatusId"), QString::number(input.generalStatus.id()));
        QCOMPARE(textAt(body, "AvailabilityId"), QString::number(input.availability.id()));
        QCOMPARE(posts.at(0).header(QStringLiteral("x-tenant")), northTenant());
        // Then the whole load again.
        QCOMPARE(posts.size(), 6);
        // The create and its reload share one Loading; the reload does not publish a second one.
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        const auto *after = cubit->as<VehiclesLoaded>();
        QCOMPARE(after->vehicles.size(), before.vehicles.size() + 1);
        QVERIFY(std::any_of(after->vehicles.begin(), after->vehicles.end(), [](const Vehicle &v) {
            return v.vin() == QStringLiteral("WDF44770313000016") && v.type() == QStringLiteral("Van");
        }));
    }

    void failedChangesKeepTheListAndTellWhy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("create") << "create";
        QTest::newRow("update") << "update";
    }

    // A refused change must put the old list back unchanged, hand the service's reason to the
    // caller and leave the cubit ready for another try.
    void failedChangesKeepTheListAndTellWhy()
    {
        QFETCH(QString, change);
        auto cubit = loadedCubit();
        const VehiclesLoaded before = *cubit->as<VehiclesLoaded>();
        // The method limits the fault to the change under test. The reason sits in the nested
        // "errors" object, below a general title, so the check on the outcome shows that the inner
        // text is picked out.
        sandbox().addFault(json::Object{
            {QStringLiteral("listener"), QStringLiteral("fleet")},
            {QStringLiteral("path"), QStringLiteral("/Vehicles")},
            {QStringLiteral("method"), change == QLatin1String("create") ? QStringLiteral("POST") : QStringLiteral("PUT")},
            {QStringLiteral("status"), 400},
            {QStringLiteral("json"), json::Object{{QStringLiteral("title"), QStringLiteral("One or more validation errors occurred.")},
                                                  {QStringLiteral("status"), 400},
                                                  {QStringLiteral("errors"),
                                                   json::Object{{QStringLiteral("VIN"),
                                                                 json::Array{QStringLiteral("The VIN is taken.")}}}}}}});
        StateRecorder<VehiclesCubit> states(*cubit);
        const VehiclesCubit::VehicleInput input = inputFrom(before, QStringLiteral("Again"));
        // create and update return an outcome with the error text; createVehicle and
        // updateVehicle, used further down, give only a bool.
        const VehiclesCubit::ChangeOutcome outcome =
            change == QLatin1String("create") ? run(cubit->create(input)) : run(cubit->update(input, before.vehicles.at(3)));
        QCOMPARE(outcome.ok, false);
        QVERIFY2(outcome.errorText.contains(QStringLiteral("The VIN is taken.")), qPrintable(outcome.errorText));
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        QCOMPARE(*cubit->as<VehiclesLoaded>(), before);
        // One request in all: the old list comes back from memory, and a refused change causes no
        // reload.
        QCOMPARE(fleetRequests(sandbox()).size(), 1);
        // Sent again once the service takes it.
        sandbox().clearFaults();
        // Repeats the same input, which shows that the failure left no guard behind that would
        // block the next change.
        const bool ok = change == QLatin1String("create") ? run(cubit->createVehicle(input))
                                                          : run(cubit->updateVehicle(input, before.vehicles.at(3)));
        QVERIFY(ok);
    }

    // An update of a listed vehicle swaps that one entry without asking for the lists again, so
    // the new entry has to be put together from the input and the old vehicle.
    void updateReplacesTheVehicleInPlace()
    {
        auto cubit = loadedCubit();
        const VehiclesLoaded before = *cubit->as<VehiclesLoaded>();
        const Vehicle edited = before.vehicles.at(7);
        StateRecorder<VehiclesCubit> states(*cubit);
        LogCapture log;
        VehiclesCubit::VehicleInput input = inputFrom(before, QStringLiteral("Renamed van"));
        input.model = QString();
        QCOMPARE(run(cubit->updateVehicle(input, edited)), true);

        const auto sent = sandbox().journal(QStringLiteral("fleet"));
        // The PUT alone: a reload would bring this to 6.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QStringLiteral("PUT"));
        QCOMPARE(sent.at(0).target, QStringLiteral("/Vehicles/") + edited.id());
        const json::Object body = bodyOf(sent.at(0));
        QVERIFY(body.contains(u"Id"));
        // The update body spells this key "type" while the create body spells it "Type". The
        // lookup tells them apart, so the two bodies must not be merged into one builder without
        // keeping the difference.
        QVERIFY(body.contains(u"type"));
        QVERIFY(!body.contains(u"Type"));
        QCOMPARE(textAt(body, "Model"), QString());
        QCOMPARE(textAt(body, "DisplayName"), QStringLiteral("Renamed van"));
        QCOMPARE(textAt(body, "PoolId"), input.pool.id());

        // An update passes through Initial between Loading and Loaded, which a create or a delete
        // does not do. Views that react to Initial see it.
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Initial Loaded"));
        const auto *after = cubit->as<VehiclesLoaded>();
        QCOMPARE(after->vehicles.size(), before.vehicles.size());
        // The same index as before the update: the entry keeps its place and does not move to the
        // end.
        const Vehicle &now = after->vehicles.at(7);
        QCOMPARE(now.id(), edited.id());
        QCOMPARE(now.displayName(), std::optional<QString>(QStringLiteral("Renamed van")));
        // The displayed names are those of the chosen pool and availability, filled in without a
        // new lookup.
        QCOMPARE(now.poolName(), std::optional<QString>(input.pool.name()));
        QCOMPARE(now.availability(), std::optional<QString>(input.availability.name()));
        // The input has no tenant, so this value must be kept from the vehicle that was edited.
        QCOMPARE(now.tenantId(), edited.tenantId());
        QCOMPARE(after->vehicles.at(6), before.vehicles.at(6));
        // The log text is matched as it is spelled in the cubit, so correcting the word there
        // means changing it here too.
        QVERIFY(log.developerLines().contains(QStringLiteral("Successfuly updated vehicle")));
    }

    void acceptedChangesOfAnUnlistedVehicleReload_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("update") << "update";
        QTest::newRow("delete") << "delete";
    }

    // When the changed vehicle is not in the shown list there is no entry to replace or remove, so
    // the cubit loads everything again and keeps the filter.
    void acceptedChangesOfAnUnlistedVehicleReload()
    {
        QFETCH(QString, change);
        auto cubit = loadedCubit();
        const VehiclesLoaded all = *cubit->as<VehiclesLoaded>();
        // Narrowed to one pool, the vehicle of another pool is not listed.
        const Vehicle outside = *std::find_if(all.vehicles.begin(), all.vehicles.end(),
                                              [&](const Vehicle &v) { return v.poolId() != all.pools.at(0).id(); });
        // The result of the search above is dereferenced without a check, so the sandbox's
        // vehicles must include one outside the first pool. The filter then hides exactly that
        // vehicle.
        run(cubit->filterVehiclesList(QStringLiteral("Filter=PoolId%28%3D%29") + all.pools.at(0).id() + u'&'));
        QVERIFY(cubit->is<VehiclesLoaded>());
        sandbox().clearJournal();
        bool ok = false;
        if (change == QLatin1String("update")) {
            // The input moves the vehicle to the last pool, not the filtered first one, so it must
            // stay unlisted after the update as well.
            ok = run(cubit->updateVehicle(inputFrom(all, QStringLiteral("Moved")), outside));
        } else {
            ok = run(cubit->remove(outside.id())).ok;
        }
        QVERIFY(ok);
        QVERIFY(cubit->is<VehiclesLoaded>());
        // The accepted change, then the whole load with the filter still in force.
        const QStringList sent = fleetRequests(sandbox());
        // One change plus the five lists of the reload.
        QCOMPARE(sent.size(), 6);
        QVERIFY(sent.contains(QStringLiteral("GET /Vehicles?Filter=PoolId%28%3D%29") + all.pools.at(0).id() + u'&'));
        // The list is searched for the whole line, so the filtered request does not count as a
        // plain "GET /Vehicles".
        QVERIFY(!sent.contains(QStringLiteral("GET /Vehicles")));
        const auto *after = cubit->as<VehiclesLoaded>();
        QVERIFY(!after->vehicles.empty());
        for (const Vehicle &v : after->vehicles)
            QCOMPARE(v.poolId(), all.pools.at(0).id());
        QVERIFY(std::none_of(after->vehicles.begin(), after->vehicles.end(),
                             [&](const Vehicle &v) { return v.id() == outside.id(); }));
    }

    // The filter last asked for stays in force through the reloads after a create and an import;
    // a load of its own (and an empty query) lists every vehicle again.
    void reloadsKeepTheFilterInForce()
    {
        // The counts build on each other: a create that matches the filter, an import that does
        // not, a plain load, then a create after an empty filter. A change to one step shifts the
        // expected sizes of the later ones.
        auto cubit = loadedCubit();
        const VehiclesLoaded all = *cubit->as<VehiclesLoaded>();
        const QString query = QStringLiteral("Filter=VehicleTypeId%28%3D%292&");
        run(cubit->filterVehiclesList(query));
        QCOMPARE(cubit->filter(), std::optional<QString>(query));
        // Reads the current state at each call, since every reload replaces it. An empty list
        // counts as a failure, because all_of is true for one.
        const auto onlyTypeTwo = [&] {
            const auto *loaded = cubit->as<VehiclesLoaded>();
            return loaded && !loaded->vehicles.empty()
                   && std::all_of(loaded->vehicles.begin(), loaded->vehicles.end(),
                                  [](const Vehicle &v) { return v.vehicleTypeId() == 2; });
        };
        QVERIFY(onlyTypeTwo());
        const size_t filtered = cubit->as<VehiclesLoaded>()->vehicles.size();

        VehiclesCubit::VehicleInput input = inputFrom(all, QStringLiteral("Of type two"));
        // Type 2 makes the new vehicle match the filter, so it must appear in the list and raise
        // the count by one.
        input.vehicleType = VehicleType(2, all.vehicleTypes.at(1).name(), QString());
        QCOMPARE(all.vehicleTypes.at(1).id(), qint64(2));
        sandbox().clearJournal();
        QVERIFY(run(cubit->createVehicle(input)));
        QVERIFY(fleetRequests(sandbox()).contains("GET /Vehicles?" + query));
        QVERIFY(!fleetRequests(sandbox()).contains(QStringLiteral("GET /Vehicles")));
        QVERIFY(onlyTypeTwo());
        QCOMPARE(cubit->as<VehiclesLoaded>()->vehicles.size(), filtered + 1);
        QCOMPARE(cubit->as<VehiclesLoaded>()->pools, all.pools);

        // The keys end in "Id" but the values are names, as an import takes them; the cubit looks
        // up the ids.
        const json::Object row{{QStringLiteral("DisplayName"), QStringLiteral("Imported truck")},
                               {QStringLiteral("LicencePlate"), QStringLiteral("IM 9")},
                               {QStringLiteral("VIN"), QStringLiteral("VIN-IM9")},
                               {QStringLiteral("Type"), QStringLiteral("Truck")},
                               {QStringLiteral("Model"), QStringLiteral("Actros")},
                               {QStringLiteral("PoolId"), all.pools.at(0).name()},
                               {QStringLiteral("VehicleTypeId"), all.vehicleTypes.at(0).name()},
                               {QStringLiteral("GeneralStatusId"), all.generalStatuses.at(0).name()},
                               {QStringLiteral("AvailabilityId"), all.availabilities.at(0).name()}};
        QVERIFY(all.vehicleTypes.at(0).id() != 2); // the imported vehicle is not listed under the filter
        sandbox().clearJournal();
        QCOMPARE(run(cubit->importVehicle({row})).created, 1);
        QVERIFY(fleetRequests(sandbox()).contains("GET /Vehicles?" + query));
        QVERIFY(!fleetRequests(sandbox()).contains(QStringLiteral("GET /Vehicles")));
        QVERIFY(onlyTypeTwo());
        // Still only one more than before: the imported vehicle exists in the service but its type
        // keeps it out of the filtered list.
        QCOMPARE(cubit->as<VehiclesLoaded>()->vehicles.size(), filtered + 1);

        sandbox().clearJournal();
        run(cubit->getDataFromApi());
        QVERIFY(fleetRequests(sandbox()).contains(QStringLiteral("GET /Vehicles")));
        // The unfiltered load shows both additions, the created vehicle and the imported one.
        QCOMPARE(cubit->as<VehiclesLoaded>()->vehicles.size(), all.vehicles.size() + 2);
        QCOMPARE(cubit->filter(), std::nullopt);

        run(cubit->filterVehiclesList(query));
        // The empty query takes the place of the one just set, so the create that follows must
        // reload without a filter.
        run(cubit->filterVehiclesList(QString()));
        sandbox().clearJournal();
        QVERIFY(run(cubit->createVehicle(inputFrom(all, QStringLiteral("After an empty filter")))));
        // The reload asks for "/Vehicles" without a question mark, whereas filtering directly with
        // an empty query sends "/Vehicles?".
        QVERIFY(fleetRequests(sandbox()).contains(QStringLiteral("GET /Vehicles")));
        // The third addition is the vehicle created just above.
        QCOMPARE(cubit->as<VehiclesLoaded>()->vehicles.size(), all.vehicles.size() + 3);
    }

    void deleteRemovesTheVehicle()
    {
        auto cubit = loadedCubit();
        const VehiclesLoaded before = *cubit->as<VehiclesLoaded>();
        const QString id = before.vehicles.at(2).id();
        StateRecorder<VehiclesCubit> states(*cubit);
        run(cubit->deleteVehicle(id));
        // The DELETE is the only request, so a listed vehicle is taken out of the list in memory.
        QCOMPARE(fleetRequests(sandbox()), QStringList{"DELETE /Vehicles/" + id});
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        const auto *after = cubit->as<VehiclesLoaded>();
        QCOMPARE(after->vehicles.size(), before.vehicles.size() - 1);
        QVERIFY(std::none_of(after->vehicles.begin(), after->vehicles.end(), [&](const Vehicle &v) { return v.id() == id; }));

        // A refused delete shows the list as it was again; the caller tells why.
        const VehiclesLoaded shown = *after;
        sandbox().addFault(fault("DELETE", "/Vehicles", 500));
        states.clear();
        // remove is used here because it returns the outcome with its error text, which
        // deleteVehicle does not offer to this test.
        const VehiclesCubit::ChangeOutcome refused = run(cubit->remove(shown.vehicles.at(0).id()));
        QVERIFY(!refused.ok);
        QVERIFY(!refused.errorText.isEmpty());
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        QVERIFY(*cubit->as<VehiclesLoaded>() == shown);
    }

    // Covers the three ways a row can be skipped: refused by the service, a name that matches
    // nothing, and a missing field. None of them stops the rows after it.
    void importSendsEachRowWithIdsAndReportsTheSkipped()
    {
        auto cubit = loadedCubit();
        const VehiclesLoaded before = *cubit->as<VehiclesLoaded>();
        // Upper case and lower case names are mixed in on purpose: an import must find the lookup
        // entries regardless of case.
        const auto row = [&](const QString &plate, const QString &pool) {
            return json::Object{{QStringLiteral("DisplayName"), QStringLiteral("Imported ") + plate},
                                {QStringLiteral("LicencePlate"), plate},
                                {QStringLiteral("VIN"), QStringLiteral("VIN-") + plate},
                                {QStringLiteral("Type"), QStringLiteral("Truck")},
                                {QStringLiteral("Model"), QStringLiteral("Actros")},
                                {QStringLiteral("PoolId"), pool},
                                {QStringLiteral("VehicleTypeId"), before.vehicleTypes.at(1).name().toUpper()},
                                {QStringLiteral("GeneralStatusId"), before.generalStatuses.at(0).name()},
                                {QStringLiteral("AvailabilityId"), before.availabilities.at(0).name().toLower()}};
        };
        std::vector<json::Object> rows{row(QStringLiteral("IM 1"), before.pools.at(1).name().toLower()),
                                       row(QStringLiteral("IM 2"), QStringLiteral("No such pool")),
                                       row(QStringLiteral("IM 3"), before.pools.at(0).name())};
        // Lacks a required field, so it must be skipped with a reason that names the field.
        rows.push_back(row(QStringLiteral("IM 4"), before.pools.at(0).name()).without(u"AvailabilityId"));
        rows.push_back(row(QStringLiteral("IM 5"), before.pools.at(2).name()));
        // The fifth row's request is refused by the service.
        sandbox().addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                        {QStringLiteral("method"), QStringLiteral("POST")},
                                        {QStringLiteral("path"), QStringLiteral("/Vehicles")},
                                        {QStringLiteral("status"), 500},
                                        {QStringLiteral("times"), 1}});
        // Afterwards the order is IM 5, IM 2, IM 3, IM 4, IM 1. The fault works once, so it hits
        // the first POST sent, which is now IM 5 in row 0.
        std::swap(rows[0], rows[4]);
        StateRecorder<VehiclesCubit> states(*cubit);
        const VehiclesCubit::ImportResult result = run(cubit->importVehicle(rows));

        QCOMPARE(result.created, 2);
        QCOMPARE(int(result.skipped.size()), 3);
        // Row numbers count from 0 over the rows as given, skipped ones included: 0 was refused, 1
        // has an unknown pool, 3 has no availability.
        QCOMPARE(result.skipped.at(0).row, 0); // refused by the service
        QCOMPARE(result.skipped.at(1).row, 1);
        QVERIFY2(result.skipped.at(1).reason.contains(QStringLiteral("No such pool")), qPrintable(result.skipped.at(1).reason));
        QCOMPARE(result.skipped.at(2).row, 3);
        QVERIFY2(result.skipped.at(2).reason.contains(QStringLiteral("AvailabilityId")), qPrintable(result.skipped.at(2).reason));

        const auto fleet = sandbox().journal(QStringLiteral("fleet"));
        QStringList posts;
        for (const auto &e : fleet)
            if (e.method == QLatin1String("POST"))
                posts << textAt(bodyOf(e), "LicencePlate");
        // IM 2 and IM 4 are missing because their rows are rejected before a request is made; the
        // refused IM 5 is there because it was sent. The rows go out in the given order.
        QCOMPARE(posts, (QStringList{"IM 5", "IM 3", "IM 1"}));
        // Entry 1 is the POST of IM 3, the first row that the service accepted.
        const json::Object sent = bodyOf(fleet.at(1));
        QCOMPARE(textAt(sent, "PoolId"), before.pools.at(0).id());
        QCOMPARE(textAt(sent, "VehicleTypeId"), QString::number(before.vehicleTypes.at(1).id()));
        QCOMPARE(textAt(sent, "GeneralStatusId"), QString::number(before.generalStatuses.at(0).id()));
        QCOMPARE(textAt(sent, "AvailabilityId"), QString::number(before.availabilities.at(0).id()));
        // An imported row names its tenant only in the header, whereas the body of a create also
        // has a TenantId.
        QVERIFY(!sent.contains(u"TenantId"));
        QCOMPARE(fleet.at(1).header(QStringLiteral("x-tenant")), northTenant());
        // Reloaded after the last row.
        QCOMPARE(fleet.size(), 3 + 5);
        // One Loading covers all the rows and the reload after them, so views do not flicker from
        // row to row.
        QCOMPARE(states.kinds().join(u' '), QStringLiteral("Loading Loaded"));
        QCOMPARE(cubit->as<VehiclesLoaded>()->vehicles.size(), before.vehicles.size() + 2);
    }

    // While one operation runs, another is turned away at once; it is not queued and sends
    // nothing.
    void guardedOperationsDoNotOverlap()
    {
        auto cubit = loadedCubit();
        // The delay keeps the filter under way long enough for the create to meet it.
        sandbox().addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                        {QStringLiteral("path"), QStringLiteral("/Vehicles")},
                                        {QStringLiteral("delay_ms"), 400}});
        cubit->startFilterVehiclesList(QString());
        QCOMPARE(cubit->phase(), QStringLiteral("loading"));
        // Built by hand because the cubit is in its loading state and has no lists to take an
        // input from.
        const VehiclesLoaded shown{{}, {VehicleType(1, QStringLiteral("T"), QString())},
                                   {Pool(QStringLiteral("p"), QStringLiteral("P"), QString())},
                                   {Availability(1, QStringLiteral("A"))}, {GeneralStatus(1, QStringLiteral("G"))}};
        const VehiclesCubit::ChangeOutcome refused = run(cubit->create(inputFrom(shown, QString())));
        QCOMPARE(refused.ok, false);
        QVERIFY(vtl::test::waitFor([&] { return cubit->phase() == QLatin1String("loaded"); }));
        // Only the filter's request is there, and the cubit still reached "loaded", so the refused
        // create neither sent anything nor disturbed the running operation.
        QCOMPARE(fleetRequests(sandbox()), QStringList{"GET /Vehicles?"});
    }

    void holderGoneWhileItsRequestsRun_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("load") << "load";
        // Gone after the tenant, while the five lists are out: each list's answer finds it gone.
        QTest::newRow("load, lists out") << "lists";
        QTest::newRow("create") << "create";
        QTest::newRow("update") << "update";
        QTest::newRow("delete") << "delete";
    }

    // Destroys the cubit while its requests are under way, then waits for the late answers. A
    // continuation that still used the cubit would show up here as a crash or a request that never
    // ends.
    void holderGoneWhileItsRequestsRun()
    {
        QFETCH(QString, operation);
        const bool loading = operation == QLatin1String("load") || operation == QLatin1String("lists");
        // The changes need a loaded list to work on; the two load cases start from a fresh cubit.
        auto cubit = loading ? makeCubit() : loadedCubit();
        if (operation == QLatin1String("lists"))
            sandbox().addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("fleet")},
                                            {QStringLiteral("path"), QStringLiteral("/Pools")},
                                            {QStringLiteral("delay_ms"), 1000}});
        else
            sandbox().addFault(json::Object{{QStringLiteral("listener"), QStringLiteral("any")},
                                            {QStringLiteral("delay_ms"), 300}});
        // Stays empty for the two load cases, which have no loaded state and send no fields.
        QVariantMap fields;
        if (const auto *loaded = cubit->as<VehiclesLoaded>()) {
            // A generic lambda because the id types differ: a pool's id is a text, the other ids
            // are numbers.
            const auto record = [](const auto &r) { return QVariantMap{{"id", r.id()}, {"name", r.name()}}; };
            fields = {{"displayName", "Gone"}, {"pool", record(loaded->pools.at(0))},
                      {"vehicleType", record(loaded->vehicleTypes.at(0))},
                      {"generalStatus", record(loaded->generalStatuses.at(0))},
                      {"availability", record(loaded->availabilities.at(0))}};
        }
        // Stays null for the load cases. For a change it is read after the cubit is gone, so its
        // lifetime must not hang on the cubit.
        ChangeRequest *request = nullptr;
        if (loading) {
            cubit->startGetDataFromApi();
            if (operation == QLatin1String("lists"))
                QVERIFY(vtl::test::waitFor([&] { return sandbox().journal(QStringLiteral("fleet")).size() == 5; }, 800));
        } else if (operation == QLatin1String("create"))
            request = cubit->startCreateVehicle(fields);
        else if (operation == QLatin1String("update"))
            request = cubit->startUpdateVehicle(cubit->as<VehiclesLoaded>()->vehicles.at(0).id(), fields);
        else
            request = cubit->startDeleteVehicle(cubit->as<VehiclesLoaded>()->vehicles.at(0).id());
        // A QPointer turns null when its object is destroyed, so the check after the reset proves
        // that nothing else keeps the cubit alive.
        QPointer<VehiclesCubit> watch(cubit.get());
        cubit.reset();
        QVERIFY(!watch);
        // The late answers arrive without touching the holder; a change's request still ends, so
        // that a view waiting on it is not left busy.
        QTest::qWait(operation == QLatin1String("lists") ? 1300 : 900);
        // The wait above is longer than the delays set, 1300 ms against 1000 and 900 ms against
        // 300, so the answers have had time to arrive. Only a change has a request to look at.
        if (request)
            QVERIFY(vtl::test::answerOf(request).finished);
        // Makes sure that something was really sent; otherwise the test would pass without any
        // late answer.
        QVERIFY(!sandbox().journal().isEmpty());
    }
};

// The guiless form runs on a QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestVehiclesCubit)
#include "tst_vehicles_cubit.moc"
