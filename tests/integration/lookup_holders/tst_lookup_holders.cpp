// The pools, vehicle-types and case-types state holders against the sandbox: what each load and
// change sends (from the sandbox's journal), the states it publishes, what the service holds
// afterwards, and how failures and vanished holders are met.

#include "change_answer.h"
#include "sandbox.h"
#include "service_stack.h"
#include "state_recorder.h"
#include "test_support.h"

#include "net/api_calls.h"
#include "repositories/repository_provider.h"
#include "state/cases_type_cubit/cases_type_cubit.h"
#include "state/holder_support/working_tenant.h"
#include "state/pools_cubit/pools_cubit.h"
#include "state/vehicle_types_cubit/vehicle_types_cubit.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

using vtl::test::ChangeAnswer;
using vtl::test::JournalEntry;
using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::ServiceStack;
using vtl::test::StateRecorder;
using vtl::test::answerOf;
using vtl::test::fieldText;
using vtl::test::run;
using vtl::test::waitFor;

namespace {

template <typename R> QStringList names(const std::vector<R> &list)
{
    QStringList out;
    for (const R &r : list)
        out << r.name();
    return out;
}

// The fault switches that a change must survive: the service refuses it, fails, or drops the line.
void addFaultRows()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("400 problem") << "400";
    QTest::newRow("500") << "500";
    QTest::newRow("dropped") << "drop";
}

json::Object faultFor(const QString &kind, const QString &method, const QString &path)
{
    json::Object fault{{"listener", "fleet"}, {"method", method}, {"path", path}};
    if (kind == QLatin1String("drop")) {
        fault.insert("status", 500);
        fault.insert("drop", true);
    } else if (kind == QLatin1String("400")) {
        fault.insert("status", 400);
        fault.insert("content_type", "application/problem+json");
        fault.insert("json", json::Object{{"type", "https://tools.ietf.org/html/rfc7231#section-6.5.1"},
                                          {"title", "One or more validation errors occurred."},
                                          {"status", 400},
                                          {"errors", json::Object{{"Name", json::Array{"The name is taken."}}}}});
    } else {
        fault.insert("status", 500);
    }
    return fault;
}

} // namespace

class TestLookupHolders : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceStack> stack;
    Sandbox &sandbox() const { return stack->sandbox(); }
    RepositoryProvider &repos() const { return stack->repos(); }
    QString north;

    QList<json::Object> records(const QString &collection, const QString &tenant)
    {
        return sandbox().records(collection, tenant);
    }
    QStringList recordNames(const QString &collection)
    {
        QStringList out;
        for (const json::Object &o : records(collection, north))
            out << fieldText(o.find(u"Name"));
        return out;
    }
    json::Object recordNamed(const QString &collection, const QString &name)
    {
        for (const json::Object &o : records(collection, north))
            if (fieldText(o.find(u"Name")) == name)
                return o;
        return {};
    }
    // Requests to the fleet interface since the journal was cleared, as "METHOD target".
    QStringList fleetRequests() { return sandbox().requestLines(QStringLiteral("fleet")); }
    std::unique_ptr<PoolsCubit> loadedPools()
    {
        auto cubit = std::make_unique<PoolsCubit>(repos().pools(), repos().tenants());
        run(cubit->getDataFromApi());
        return cubit;
    }
    std::unique_ptr<VehicleTypesCubit> loadedVehicleTypes()
    {
        auto cubit = std::make_unique<VehicleTypesCubit>(repos().vehicleTypes(), repos().tenants());
        run(cubit->getDataFromApi());
        return cubit;
    }
    std::unique_ptr<CasesTypeCubit> loadedCaseTypes()
    {
        auto cubit = std::make_unique<CasesTypeCubit>(repos().caseTypes(), repos().tenants());
        run(cubit->getDataFromApi());
        return cubit;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_lookup_holders"));
        stack = std::make_unique<ServiceStack>();
    }

    void init()
    {
        sandbox().reset();
        stack->signIn();
        north = sandbox().workingTenant();
        sandbox().clearJournal();
    }

    // Each holder asks for the tenants without a tenant header, then for its list with the first
    // tenant's id, and publishes the list in the service's order.
    void loadsTheWorkingTenantsList()
    {
        LogCapture log;
        PoolsCubit pools(repos().pools(), repos().tenants());
        VehicleTypesCubit types(repos().vehicleTypes(), repos().tenants());
        CasesTypeCubit caseTypes(repos().caseTypes(), repos().tenants());
        StateRecorder poolStates(pools);
        StateRecorder typeStates(types);
        StateRecorder caseTypeStates(caseTypes);
        QVERIFY(pools.is<PoolsInitial>() && types.is<VehicleTypesInitial>() && caseTypes.is<CasesTypeInitial>());

        run(pools.getDataFromApi());
        run(types.getDataFromApi());
        run(caseTypes.getDataFromApi());

        QCOMPARE(poolStates.states().size(), size_t(2));
        QVERIFY(std::holds_alternative<PoolsLoading>(poolStates.states()[0]));
        QCOMPARE(names(pools.as<PoolsLoaded>()->pools), recordNames(QStringLiteral("pools")));
        QCOMPARE(typeStates.count<VehicleTypesLoaded>(), 1);
        QCOMPARE(names(types.as<VehicleTypesLoaded>()->vehicleTypes), recordNames(QStringLiteral("vehicletypes")));
        QCOMPARE(caseTypeStates.count<CasesTypeLoaded>(), 1);
        QCOMPARE(names(caseTypes.as<CasesTypeLoaded>()->caseTypes), recordNames(QStringLiteral("casetypes")));
        QCOMPARE(pools.tenant()->id(), north);

        const QList<JournalEntry> sent = sandbox().journal();
        QCOMPARE(sent.size(), 6);
        for (int i = 0; i < sent.size(); i += 2) {
            QCOMPARE(sent[i].target, QStringLiteral("/Tenants"));
            QVERIFY(sent[i].header(QStringLiteral("x-tenant")).isEmpty());
            QCOMPARE(sent[i + 1].header(QStringLiteral("x-tenant")), north);
        }
        QCOMPARE(fleetRequests(),
                 QStringList({"GET /Pools", "GET /VehicleTypes", "GET /CaseTypes"}));
        QCOMPARE(log.developerLines().count(QStringLiteral("Tenant: ") + north), 3);
        // Only the case types print it to the console as well.
        QCOMPARE(log.lines().count(QStringLiteral("Tenant: ") + north), 1);
    }

    // No tenant (the request failed, or the user has none): every holder ends in its error state and
    // nothing tenant-scoped is sent. A failed tenant request keeps its own text; only an empty list
    // reads as "no tenant".
    void noTenantSendsNothingTenantScoped_data()
    {
        QTest::addColumn<QString>("fault"); // a status, or "drop"
        QTest::addColumn<QString>("line");  // the console line of the failure
        QTest::addColumn<QString>("text");  // what the views show
        QTest::newRow("500") << "500" << "Error VantrelError" << "Server error, please try again";
        QTest::newRow("503") << "503" << "Error VantrelError" << "Server error, please try again";
        QTest::newRow("401") << "401" << "Error VantrelError" << "You are not signed in.";
        QTest::newRow("dropped") << "drop" << "" << "The service could not be reached.";
        QTest::newRow("empty tenant list") << "200" << "Error No working tenant"
                                           << "No tenant is available for your account.";
    }
    void noTenantSendsNothingTenantScoped()
    {
        QFETCH(QString, fault);
        QFETCH(QString, line);
        QFETCH(QString, text);
        json::Object f{{"listener", "core"}, {"method", "GET"}, {"path", "/Tenants"}};
        if (fault == u"drop") {
            f.insert("drop", true);
        } else {
            f.insert("status", fault.toInt());
            if (fault == u"200")
                f.insert("json", json::Object{{"Data", json::Array{}}});
        }
        sandbox().addFault(f);
        LogCapture log;
        PoolsCubit pools(repos().pools(), repos().tenants());
        VehicleTypesCubit types(repos().vehicleTypes(), repos().tenants());
        CasesTypeCubit caseTypes(repos().caseTypes(), repos().tenants());
        run(pools.getDataFromApi());
        run(types.getDataFromApi());
        run(caseTypes.getDataFromApi());
        QVERIFY(pools.is<PoolsError>());
        QVERIFY(types.is<VehicleTypesError>());
        QVERIFY(caseTypes.is<CasesTypeError>());
        QCOMPARE(pools.phase(), QStringLiteral("error"));
        QVERIFY(fleetRequests().isEmpty());
        if (!line.isEmpty())
            QVERIFY(log.lines().contains(line));
        QCOMPARE(pools.errorText(), text);
        QCOMPARE(types.errorText(), text);
        QCOMPARE(caseTypes.errorText(), text);
    }

    void failedListRequestEndsInError()
    {
        sandbox().addFault({{"listener", "fleet"}, {"method", "GET"}, {"path", "/Pools"}, {"status", 500}});
        PoolsCubit pools(repos().pools(), repos().tenants());
        StateRecorder states(pools);
        run(pools.getDataFromApi());
        QCOMPARE(states.states().size(), size_t(2));
        QVERIFY(pools.is<PoolsError>());
        QVERIFY(pools.as<PoolsError>()->error);
        // The next load is the way out of the error state.
        sandbox().clearFaults();
        run(pools.getDataFromApi());
        QVERIFY(pools.is<PoolsLoaded>());
    }

    // A create sends the name and the working tenant, then reloads: the service and the list hold
    // the new pool. An empty name is sent as it is (no check here); this service refuses it.
    void poolCreateSendsAndReloads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("named") << "Night Pool" << true;
        QTest::newRow("empty") << "" << false;
    }
    void poolCreateSendsAndReloads()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        auto pools = loadedPools();
        StateRecorder states(*pools);
        sandbox().clearJournal();
        QCOMPARE(run(pools->createPool(name)), accepted);
        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("fleet"));
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        QCOMPARE(sent.first().body,
                 QStringLiteral("{\"Name\":\"%1\",\"TenantId\":\"%2\"}").arg(name, north).toUtf8());
        QCOMPARE(sent.first().header(QStringLiteral("x-tenant")), north);
        if (!accepted) {
            QCOMPARE(fleetRequests(), QStringList({"POST /Pools"}));
            QVERIFY(states.empty());
            return;
        }
        QCOMPARE(fleetRequests(), QStringList({"POST /Pools", "GET /Pools"}));
        QCOMPARE(states.states().size(), size_t(2));
        QVERIFY(std::holds_alternative<PoolsLoading>(states.states()[0]));
        QVERIFY(names(pools->as<PoolsLoaded>()->pools).contains(name));
        QCOMPARE(names(pools->as<PoolsLoaded>()->pools), recordNames(QStringLiteral("pools")));
    }

    // A rename is one PUT and no reload; the pool keeps its place, and a fresh read agrees.
    void poolRenameReplacesInPlace()
    {
        auto pools = loadedPools();
        const std::vector<Pool> before = pools->as<PoolsLoaded>()->pools;
        const Pool second = before.at(1);
        StateRecorder states(*pools);
        LogCapture log;
        sandbox().clearJournal();
        QVERIFY(run(pools->updatePool(QStringLiteral("Renamed Pool"), second)));
        QCOMPARE(fleetRequests(), QStringList({"PUT /Pools/" + second.id()}));
        QCOMPARE(sandbox().journal().first().body,
                 QStringLiteral("{\"Id\":\"%1\",\"Name\":\"Renamed Pool\",\"TenantId\":\"%2\"}")
                     .arg(second.id(), north).toUtf8());
        QCOMPARE(states.states().size(), size_t(2));
        QVERIFY(std::holds_alternative<PoolsInitial>(states.states()[0]));
        const std::vector<Pool> &after = pools->as<PoolsLoaded>()->pools;
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.at(1).name(), QStringLiteral("Renamed Pool"));
        QCOMPARE(after.at(1).id(), second.id());
        QCOMPARE(after.at(0), before.at(0));
        QVERIFY(log.developerLines().contains(QStringLiteral("Successfuly updated pool")));
        QCOMPARE(recordNames(QStringLiteral("pools")), names(after));
    }

    // A refused, failed or dropped create or rename answers false with a text for the user,
    // publishes nothing and leaves the list and the service as they were.
    void poolChangeFailureChangesNothing_data() { addFaultRows(); }
    void poolChangeFailureChangesNothing()
    {
        QFETCH(QString, fault);
        auto pools = loadedPools();
        const std::vector<Pool> before = pools->as<PoolsLoaded>()->pools;
        StateRecorder states(*pools);
        sandbox().addFault(faultFor(fault, QStringLiteral("POST"), QStringLiteral("/Pools")));
        sandbox().addFault(faultFor(fault, QStringLiteral("PUT"), QStringLiteral("/Pools")));

        const holders::ChangeOutcome created = run(pools->create(QStringLiteral("Refused Pool")));
        QVERIFY(!created.ok);
        QVERIFY(!created.errorText.isEmpty());
        if (fault == QLatin1String("400"))
            QCOMPARE(created.errorText, QStringLiteral("The name is taken."));
        QVERIFY(!run(pools->updatePool(QStringLiteral("Refused Name"), before.at(0))));
        // A lost connection may have hidden a success: the list is loaded again (and is the same).
        QCOMPARE(states.empty(), fault != QLatin1String("drop"));
        QCOMPARE(pools->as<PoolsLoaded>()->pools, before);
        sandbox().clearFaults();
        QCOMPARE(recordNames(QStringLiteral("pools")), names(before));
    }

    // Deleting before any select sends nothing; deleting a pool the test created removes it without
    // a reload and forgets the selection, so a second delete sends nothing.
    void poolDeleteActsOnTheSelectedPool()
    {
        auto pools = loadedPools();
        StateRecorder states(*pools);
        sandbox().clearJournal();
        run(pools->deletePool());
        QVERIFY(states.empty());
        QVERIFY(fleetRequests().isEmpty());

        QVERIFY(run(pools->createPool(QStringLiteral("Short-lived Pool"))));
        const json::Object created = recordNamed(QStringLiteral("pools"), QStringLiteral("Short-lived Pool"));
        const QString id = fieldText(created.find(u"Id"));
        const auto &list = pools->as<PoolsLoaded>()->pools;
        const auto it = std::find_if(list.begin(), list.end(), [&](const Pool &p) { return p.id() == id; });
        QVERIFY(it != list.end());
        QVERIFY(pools->selectPool(*it));
        QCOMPARE(pools->selectedPool().id(), id);
        states.clear();
        sandbox().clearJournal();

        run(pools->deletePool());
        QCOMPARE(fleetRequests(), QStringList({"DELETE /Pools/" + id}));
        QVERIFY(std::holds_alternative<PoolsInitial>(states.states().at(0)));
        QVERIFY(!names(pools->as<PoolsLoaded>()->pools).contains(QStringLiteral("Short-lived Pool")));
        QVERIFY(!recordNames(QStringLiteral("pools")).contains(QStringLiteral("Short-lived Pool")));
        QVERIFY(pools->selectedPool().id().isEmpty());
        sandbox().clearJournal();
        run(pools->deletePool());
        QVERIFY(fleetRequests().isEmpty());
    }

    // A pool that vehicles still use: the service refuses (409) and says why; the holder keeps its
    // list, and the pool stays.
    void poolInUseIsKept()
    {
        auto pools = loadedPools();
        const std::vector<Pool> before = pools->as<PoolsLoaded>()->pools;
        const Pool used = before.front();
        pools->selectPool(used);
        const holders::ChangeOutcome refused = run(pools->remove());
        QVERIFY(!refused.ok);
        QCOMPARE(refused.errorText, QStringLiteral("The record is still referenced by vehicles."));
        QVERIFY(pools->is<PoolsLoaded>());
        QCOMPARE(pools->as<PoolsLoaded>()->pools, before);
        QVERIFY(recordNames(QStringLiteral("pools")).contains(used.name()));
        QCOMPARE(pools->selectedPool(), used);
    }

    // The filter narrows the shown list without a request; a change then shows the whole working
    // list again.
    void poolFilterNarrowsTheShownList()
    {
        auto pools = loadedPools();
        const std::vector<Pool> all = pools->as<PoolsLoaded>()->pools;
        sandbox().clearJournal();
        pools->filterPools({{QStringLiteral("PoolId"), all.at(2).id()}});
        QVERIFY(fleetRequests().isEmpty());
        QCOMPARE(pools->as<PoolsLoaded>()->pools, std::vector<Pool>{all.at(2)});
        // What the filter sheet offers is still the whole working list.
        const QVariantList working = pools->workingPoolsForQml();
        QCOMPARE(working.size(), qsizetype(all.size()));
        for (size_t i = 0; i < all.size(); ++i)
            QCOMPARE(working.at(qsizetype(i)).toMap().value(QStringLiteral("id")).toString(), all.at(i).id());
        // A filter without a pool shows every pool again.
        pools->filterPools({});
        QCOMPARE(pools->as<PoolsLoaded>()->pools, all);
        QVERIFY(fleetRequests().isEmpty());
        pools->filterPools({{QStringLiteral("PoolId"), all.at(2).id()}});
        QVERIFY(run(pools->updatePool(QStringLiteral("Renamed"), all.at(0))));
        QCOMPARE(pools->as<PoolsLoaded>()->pools.size(), all.size());
        QCOMPARE(pools->as<PoolsLoaded>()->pools.at(0).name(), QStringLiteral("Renamed"));
    }

    // The views read a holder's list many times per state: it is made once per published state,
    // as the record's fields, and each publication (here a filter, which sends nothing) gives
    // the list of the new state.
    void shownListIsMadeOncePerState()
    {
        auto pools = loadedPools();
        const std::vector<Pool> all = pools->as<PoolsLoaded>()->pools;
        const QVariantList whole = pools->property("pools").toList();
        QCOMPARE(whole.size(), qsizetype(all.size()));
        QVERIFY(whole.isSharedWith(pools->property("pools").toList()));
        pools->filterPools({{QStringLiteral("PoolId"), all.at(2).id()}});
        const QVariantList narrowed = pools->property("pools").toList();
        QCOMPARE(narrowed.size(), 1);
        QCOMPARE(narrowed.at(0).toMap(), (QVariantMap{{QStringLiteral("id"), all.at(2).id()},
                                                      {QStringLiteral("name"), all.at(2).name()},
                                                      {QStringLiteral("tenantId"), all.at(2).tenantId()}}));
        pools->filterPools({});
        QCOMPARE(pools->property("pools").toList(), whole);
    }

    // Every change acts only on a loaded list: while loading or failed it answers false (or does
    // nothing) and sends nothing.
    void changesNeedALoadedList()
    {
        sandbox().addFault({{"listener", "fleet"}, {"method", "GET"}, {"status", 500}});
        PoolsCubit pools(repos().pools(), repos().tenants());
        VehicleTypesCubit types(repos().vehicleTypes(), repos().tenants());
        CasesTypeCubit caseTypes(repos().caseTypes(), repos().tenants());
        QVERIFY(!run(pools.createPool(QStringLiteral("x"))));
        run(pools.getDataFromApi());
        run(types.getDataFromApi());
        run(caseTypes.getDataFromApi());
        sandbox().clearJournal();
        pools.selectPool(Pool(QStringLiteral("p"), QStringLiteral("x"), north));
        types.selectVehicleType(VehicleType(7, QStringLiteral("x"), north));
        QVERIFY(!run(pools.createPool(QStringLiteral("x"))));
        QVERIFY(!run(pools.updatePool(QStringLiteral("x"), Pool(QStringLiteral("p"), QStringLiteral("y"), north))));
        run(pools.deletePool());
        QVERIFY(!run(types.createVehicleType(QStringLiteral("x"))));
        QVERIFY(!run(types.updateVehicleType(QStringLiteral("x"), VehicleType(7, QStringLiteral("y"), north))));
        run(types.deleteVehicleType());
        QVERIFY(!run(caseTypes.createCaseType(QStringLiteral("x"))));
        QVERIFY(!run(caseTypes.updateCaseType(CaseType(7, QStringLiteral("x"), north))));
        run(caseTypes.deleteCaseType(7));
        QVERIFY(sandbox().journal().isEmpty());
        QVERIFY(pools.is<PoolsError>() && types.is<VehicleTypesError>() && caseTypes.is<CasesTypeError>());
    }

    // Vehicle types: create and rename reload the list; the delete acts on the last selected type,
    // reloads, and forgets the selection; before any select it sends nothing.
    void vehicleTypeChangesReload()
    {
        auto types = loadedVehicleTypes();
        LogCapture log;
        sandbox().clearJournal();
        QVERIFY(run(types->createVehicleType(QStringLiteral("Cargo Bike"))));
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).first().body,
                 QStringLiteral("{\"Name\":\"Cargo Bike\",\"TenantId\":\"%1\"}").arg(north).toUtf8());
        const json::Object created = recordNamed(QStringLiteral("vehicletypes"), QStringLiteral("Cargo Bike"));
        const qint64 id = fieldText(created.find(u"Id")).toLongLong();
        QVERIFY(id > 0);

        const auto &list = types->as<VehicleTypesLoaded>()->vehicleTypes;
        const auto it = std::find_if(list.begin(), list.end(), [&](const VehicleType &t) { return t.id() == id; });
        QVERIFY(it != list.end());
        const VehicleType bike = *it;
        sandbox().clearJournal();
        StateRecorder states(*types);
        QVERIFY(run(types->updateVehicleType(QStringLiteral("E-Cargo Bike"), bike)));
        QCOMPARE(fleetRequests(), QStringList({"PUT /VehicleTypes/" + QString::number(id), "GET /VehicleTypes"}));
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).first().body,
                 QStringLiteral("{\"Id\":\"%1\",\"Name\":\"E-Cargo Bike\",\"TenantId\":\"%2\"}")
                     .arg(QString::number(id), north).toUtf8());
        QVERIFY(std::holds_alternative<VehicleTypesLoading>(states.states().at(0)));
        QVERIFY(log.developerLines().contains(QStringLiteral("Successfuly updated vehicletype")));
        QVERIFY(names(types->as<VehicleTypesLoaded>()->vehicleTypes).contains(QStringLiteral("E-Cargo Bike")));

        sandbox().clearJournal();
        run(types->deleteVehicleType());
        QVERIFY(fleetRequests().isEmpty());
        QVERIFY(types->selectVehicleTypeById(id));
        run(types->deleteVehicleType());
        QCOMPARE(fleetRequests(),
                 QStringList({"DELETE /VehicleTypes/" + QString::number(id), "GET /VehicleTypes"}));
        QVERIFY(!recordNames(QStringLiteral("vehicletypes")).contains(QStringLiteral("E-Cargo Bike")));
        QCOMPARE(types->selectedVehicleType().id(), qint64(0));
        sandbox().clearJournal();
        run(types->deleteVehicleType());
        QVERIFY(fleetRequests().isEmpty());
    }

    void vehicleTypeInUseIsKept()
    {
        auto types = loadedVehicleTypes();
        const VehicleType used = types->as<VehicleTypesLoaded>()->vehicleTypes.front();
        types->selectVehicleType(used);
        const holders::ChangeOutcome refused = run(types->remove());
        QVERIFY(!refused.ok);
        QVERIFY(refused.errorText.startsWith(QStringLiteral("The record is still referenced by")));
        QVERIFY(types->is<VehicleTypesLoaded>());
        QVERIFY(recordNames(QStringLiteral("vehicletypes")).contains(used.name()));
    }

    void vehicleTypeChangeFailureChangesNothing_data() { addFaultRows(); }
    void vehicleTypeChangeFailureChangesNothing()
    {
        QFETCH(QString, fault);
        auto types = loadedVehicleTypes();
        const std::vector<VehicleType> before = types->as<VehicleTypesLoaded>()->vehicleTypes;
        StateRecorder states(*types);
        sandbox().addFault(faultFor(fault, QStringLiteral("POST"), QStringLiteral("/VehicleTypes")));
        sandbox().addFault(faultFor(fault, QStringLiteral("PUT"), QStringLiteral("/VehicleTypes")));
        QVERIFY(!run(types->createVehicleType(QStringLiteral("Refused"))));
        const holders::ChangeOutcome renamed = run(types->update(QStringLiteral("Refused"), before.at(0)));
        QVERIFY(!renamed.ok);
        QVERIFY(!renamed.errorText.isEmpty());
        QCOMPARE(states.empty(), fault != QLatin1String("drop"));
        QCOMPARE(types->as<VehicleTypesLoaded>()->vehicleTypes, before);
        sandbox().clearFaults();
        QCOMPARE(recordNames(QStringLiteral("vehicletypes")), names(before));
    }

    // Case types: a new one goes with id 0 and no availability; a rename sends the availability
    // back as it was read; both reload; a delete of one in use is refused and the list stays.
    void caseTypeChanges()
    {
        auto caseTypes = loadedCaseTypes();
        StateRecorder states(*caseTypes);
        sandbox().clearJournal();
        QVERIFY(run(caseTypes->createCaseType(QStringLiteral("Wash"))));
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).first().body,
                 QStringLiteral("{\"Id\":0,\"Name\":\"Wash\",\"TenantId\":\"%1\",\"CausesAvailabilityId\":0,"
                                "\"CausesAvailability\":0}")
                     .arg(north)
                     .toUtf8());
        QCOMPARE(fleetRequests(), QStringList({"POST /CaseTypes", "GET /CaseTypes"}));
        // The loading state shown while the change is sent lasts through the reload.
        QCOMPARE(states.states().size(), size_t(2));
        QVERIFY(std::holds_alternative<CasesTypeLoading>(states.states()[0]));
        QVERIFY(recordNames(QStringLiteral("casetypes")).contains(QStringLiteral("Wash")));

        // One that causes an availability.
        const std::vector<CaseType> list = caseTypes->as<CasesTypeLoaded>()->caseTypes;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [](const CaseType &t) { return t.causesAvailabilityId().value_or(0) != 0; });
        QVERIFY(it != list.end());
        sandbox().clearJournal();
        CaseType::Changes changes;
        changes.name = QStringLiteral("Renamed Type");
        QVERIFY(run(caseTypes->updateCaseType(it->copyWith(changes))));
        QCOMPARE(sandbox().journal(QStringLiteral("fleet")).first().body,
                 QStringLiteral("{\"Id\":%1,\"Name\":\"Renamed Type\",\"TenantId\":\"%2\",\"CausesAvailabilityId\":%3,"
                                "\"CausesAvailability\":\"%4\"}")
                     .arg(QString::number(it->id()), north, QString::number(*it->causesAvailabilityId()),
                          *it->causesAvailability())
                     .toUtf8());
        const json::Object renamed = recordNamed(QStringLiteral("casetypes"), QStringLiteral("Renamed Type"));
        QCOMPARE(fieldText(renamed.find(u"CausesAvailabilityId")), QString::number(*it->causesAvailabilityId()));

        // The new one is unused: it goes; one in use stays.
        const json::Object fresh = recordNamed(QStringLiteral("casetypes"), QStringLiteral("Wash"));
        sandbox().clearJournal();
        run(caseTypes->deleteCaseType(fieldText(fresh.find(u"Id")).toLongLong()));
        QCOMPARE(fleetRequests(),
                 QStringList({"DELETE /CaseTypes/" + fieldText(fresh.find(u"Id")), "GET /CaseTypes"}));
        QVERIFY(caseTypes->is<CasesTypeLoaded>());
        LogCapture log;
        const QStringList shown = names(caseTypes->as<CasesTypeLoaded>()->caseTypes);
        const holders::ChangeOutcome refused = run(caseTypes->remove(it->id()));
        QVERIFY(!refused.ok);
        QVERIFY(refused.errorText.startsWith(QStringLiteral("The record is still referenced by")));
        QVERIFY(caseTypes->is<CasesTypeLoaded>());
        QCOMPARE(names(caseTypes->as<CasesTypeLoaded>()->caseTypes), shown);
        QVERIFY(log.lines().contains(QStringLiteral("Error VantrelError")));
        QVERIFY(recordNames(QStringLiteral("casetypes")).contains(QStringLiteral("Renamed Type")));
    }

    // A failed create or rename shows the list as it was again and answers false with the text.
    void caseTypeChangeFailureKeepsTheList_data() { addFaultRows(); }
    void caseTypeChangeFailureKeepsTheList()
    {
        QFETCH(QString, fault);
        auto caseTypes = loadedCaseTypes();
        const QStringList before = names(caseTypes->as<CasesTypeLoaded>()->caseTypes);
        const CaseType first = caseTypes->as<CasesTypeLoaded>()->caseTypes.front();
        StateRecorder states(*caseTypes);
        sandbox().addFault(faultFor(fault, QStringLiteral("POST"), QStringLiteral("/CaseTypes")));
        sandbox().addFault(faultFor(fault, QStringLiteral("PUT"), QStringLiteral("/CaseTypes")));
        LogCapture log;
        const holders::ChangeOutcome created = run(caseTypes->create(QStringLiteral("Refused")));
        QVERIFY(!created.ok);
        QVERIFY(!created.errorText.isEmpty());
        QVERIFY(!run(caseTypes->updateCaseType(first)));
        // Loading and the list again for each change; a lost connection adds a reload to each.
        QCOMPARE(states.states().size(), size_t(fault == QLatin1String("drop") ? 8 : 4));
        QVERIFY(std::holds_alternative<CasesTypeLoading>(states.states()[0]));
        QVERIFY(std::holds_alternative<CasesTypeLoaded>(states.states()[3]));
        QCOMPARE(names(caseTypes->as<CasesTypeLoaded>()->caseTypes), before);
        QCOMPARE(log.lines().filter(QRegularExpression(QStringLiteral("^Error "))).size(), 2);
        sandbox().clearFaults();
        QCOMPARE(recordNames(QStringLiteral("casetypes")), before);
    }

    // A change whose connection drops before the answer is sent once, says that it may or may not
    // have been saved, and loads the list again: the service may hold the change after all.
    void lostChangeIsSentOnceAndReloads_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("pool create") << "pool create" << "POST" << "/Pools";
        QTest::newRow("vehicle type rename") << "vehicle type rename" << "PUT" << "/VehicleTypes";
        QTest::newRow("case type delete") << "case type delete" << "DELETE" << "/CaseTypes";
    }
    void lostChangeIsSentOnceAndReloads()
    {
        QFETCH(QString, change);
        QFETCH(QString, method);
        QFETCH(QString, path);
        auto pools = loadedPools();
        auto types = loadedVehicleTypes();
        auto caseTypes = loadedCaseTypes();
        sandbox().addFault({{"listener", "fleet"}, {"method", method}, {"path", path}, {"drop", true}});
        sandbox().clearJournal();
        holders::ChangeOutcome outcome;
        QString list;
        if (change == u"pool create") {
            outcome = run(pools->create(QStringLiteral("Maybe Pool")));
            QVERIFY(pools->is<PoolsLoaded>());
            list = QStringLiteral("GET /Pools");
        } else if (change == u"vehicle type rename") {
            outcome = run(types->update(QStringLiteral("Maybe Type"), types->as<VehicleTypesLoaded>()->vehicleTypes.at(0)));
            QVERIFY(types->is<VehicleTypesLoaded>());
            list = QStringLiteral("GET /VehicleTypes");
        } else {
            outcome = run(caseTypes->remove(caseTypes->as<CasesTypeLoaded>()->caseTypes.at(0).id()));
            QVERIFY(caseTypes->is<CasesTypeLoaded>());
            list = QStringLiteral("GET /CaseTypes");
        }
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.errorText, QStringLiteral("The connection was lost; the change may or may not have been saved."));
        const QStringList sent = fleetRequests();
        QCOMPARE(sent.size(), 2);
        QVERIFY2(sent[0].startsWith(method + u' ' + path), qPrintable(sent.join(u", ")));
        QCOMPARE(sent[1], list);
    }

    // A holder that goes away while its request runs: the late answer is dropped.
    void holderGoneMidRequest()
    {
        sandbox().addFault({{"listener", "fleet"}, {"delay_ms", 300}});
        auto pools = std::make_unique<PoolsCubit>(repos().pools(), repos().tenants());
        auto types = std::make_unique<VehicleTypesCubit>(repos().vehicleTypes(), repos().tenants());
        auto caseTypes = std::make_unique<CasesTypeCubit>(repos().caseTypes(), repos().tenants());
        pools->startGetDataFromApi();
        types->startGetDataFromApi();
        caseTypes->startGetDataFromApi();
        QVERIFY(waitFor([&] { return sandbox().journal(QStringLiteral("fleet")).size() == 3; }));
        pools.reset();
        types.reset();
        caseTypes.reset();
        QTest::qWait(600);

        // And a change whose holder goes: no crash, and its request still ends (a view waiting
        // on it is not left busy).
        sandbox().clearFaults();
        auto loaded = loadedPools();
        sandbox().addFault({{"listener", "fleet"}, {"delay_ms", 300}});
        ChangeRequest *orphan = loaded->startCreatePool(QStringLiteral("Orphan Pool"));
        QVERIFY(waitFor([&] { return !sandbox().journal(QStringLiteral("fleet")).isEmpty(); }));
        loaded.reset();
        QVERIFY(answerOf(orphan).finished);
    }

    // Changes in flight side by side on one holder each answer through their own request, after
    // the call that started it: one refused before sending, one the service refuses (late) and
    // one it carries out.
    void eachChangeAnswersThroughItsOwnRequest()
    {
        auto pools = loadedPools();
        const Pool first = pools->as<PoolsLoaded>()->pools.at(0);
        json::Object refuse = faultFor(QStringLiteral("400"), QStringLiteral("PUT"), QStringLiteral("/Pools"));
        refuse.insert("delay_ms", 300);
        sandbox().addFault(refuse);
        ChangeRequest *unknown = pools->startUpdatePool(QStringLiteral("x"), QStringLiteral("no-such-pool"));
        ChangeRequest *renamed = pools->startUpdatePool(QStringLiteral("Refused Name"), first.id());
        ChangeRequest *created = pools->startCreatePool(QStringLiteral("Request Pool"));
        QVERIFY(unknown->busy() && renamed->busy() && created->busy());

        const ChangeAnswer createdAnswer = answerOf(created);
        QVERIFY(createdAnswer.finished);
        QVERIFY(createdAnswer.ok);
        QCOMPARE(createdAnswer.errorText, QString());
        const ChangeAnswer renamedAnswer = answerOf(renamed);
        QVERIFY(renamedAnswer.finished);
        QVERIFY(!renamedAnswer.ok);
        QCOMPARE(renamedAnswer.errorText, QStringLiteral("The name is taken."));
        const ChangeAnswer unknownAnswer = answerOf(unknown);
        QVERIFY(unknownAnswer.finished);
        QVERIFY(!unknownAnswer.ok);
        QVERIFY(!unknownAnswer.errorText.isEmpty());
        QVERIFY(unknownAnswer.errorText != renamedAnswer.errorText);

        sandbox().clearFaults();
        QVERIFY(recordNames(QStringLiteral("pools")).contains(QStringLiteral("Request Pool")));
        QVERIFY(recordNames(QStringLiteral("pools")).contains(first.name()));
    }
};

QTEST_GUILESS_MAIN(TestLookupHolders)
#include "tst_lookup_holders.moc"
