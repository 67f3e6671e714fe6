// Every service operation through its repository against the sandbox: what went over the wire
// (from the sandbox's journal) and what came back, and how the service's failures reach callers.

#include "sandbox.h"
#include "service_stack.h"
#include "test_support.h"

#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/filters.h"
#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "repositories/availabilities_repository.h"
#include "repositories/cases_repository.h"
#include "repositories/cases_type_repository.h"
#include "repositories/general_statuses_repository.h"
#include "repositories/mileage_reports_repository.h"
#include "repositories/org_units_repository.h"
#include "repositories/persons_repository.h"
#include "repositories/pools_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/teams_repository.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicle_stats_repository.h"
#include "repositories/vehicle_types_repository.h"
#include "repositories/vehicles_calendar_repository.h"
#include "repositories/vehicles_repository.h"
#include "util/errors.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <functional>

using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::ServiceStack;
using vtl::test::run;

namespace {

// Ids of the normal seed, read from the sandbox's own records.
struct Ids {
    // The first and second entry of the sandbox's tenant list. Nearly every row works in north;
    // the two type deletions work in south.
    QString north, south;
    // vehicle and pool come from the same vehicle record, and orgUnit is the unit of person, so
    // those two pairs are known to be linked. leafOrgUnit stays empty if readIds() finds no unit
    // that qualifies.
    QString vehicle, vehicle2, pool, orgUnit, leafOrgUnit, person;
    // Numeric ids keep 0 when nothing suitable is found. The two "free" ids belong to the second
    // tenant, the others to the first, so a request that uses a free id must name the second
    // tenant.
    qint64 vehicleType = 0, freeVehicleType = 0, caseId = 0, caseType = 0, freeCaseType = 0, mileage = 0,
           booking = 0;
    // Serves both as the search text and as the expected display name, so it has to belong to the
    // record behind vehicle.
    QString vehicleName;
};

// Brings a JSON scalar to text so that an id or value compares equal whether a record holds it as
// a number or as a string: 12345 and "12345" both give "12345". Null, booleans, arrays and objects
// give an empty string. Reals go through QString::number with its default six significant digits,
// so larger reals lose precision here.
QString text(const json::Value &v)
{
    if (v.type() == json::Value::Type::Integer)
        return QString::number(v.toInteger());
    if (v.type() == json::Value::Type::Real)
        return QString::number(v.toReal());
    return v.isString() ? v.toString() : QString();
}

// A missing key and a null value both come back as an empty string, so a check built on this
// cannot tell them apart.
QString field(const json::Object &o, const char *key)
{
    const json::Value *v = o.find(QString::fromLatin1(key));
    return v ? text(*v) : QString();
}

// Lets one template serve records with integer ids and records with string ids. The branch is
// chosen at compile time because QString::number does not accept a string id; the decay strips the
// reference from an id() that returns one.
template <typename R> QString idText(const R &r)
{
    if constexpr (std::is_integral_v<std::decay_t<decltype(r.id())>>)
        return QString::number(r.id());
    else
        return r.id();
}

// Keeps the order of the answer. getTenants is compared in that order, while the rows built with
// the list helper in rows() sort the ids first.
template <typename R> QStringList ids(const std::vector<R> &list)
{
    QStringList out;
    for (const R &r : list)
        out << idText(r);
    return out;
}

// Sorts as text, so "10" comes before "2". That does no harm as long as both sides of a comparison
// pass through here, which is why expected lists are sorted too, even short constant ones.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// One operation: what it sends, and a check of what it gives.
struct Row {
    // Also the data tag shown by Qt Test, so variants of one operation add a suffix that says what
    // differs.
    QString name;
    QString method;
    QString target;       // raw request target, as the service must see it
    QString tenant;       // "x-tenant", or empty for none
    QByteArray body;      // exact body text, or empty for none
    // A factory, not a started task: building the table sends nothing, and the request begins when
    // operation() invokes it. Several of these are coroutine lambdas whose captures live in the
    // closure and not in the coroutine frame, so the Row must stay alive until the task has
    // finished.
    std::function<QCoro::Task<QStringList>()> call;  // the result, summarised
    // Evaluated after the call has completed, so for a read it lists what the sandbox holds at
    // that time. For a write it is a constant, because the call itself already reads the stored
    // record back.
    std::function<QStringList()> expected;           // the same summary from the sandbox's records
};

} // namespace

// Qt Test runs initTestCase() once and init() before every test function and every data row. A
// test therefore starts from the seed, signed in and with an empty journal, and may change records
// freely. The _data functions run before init(), so they see whatever state the preceding test
// left behind.
class TestOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceStack> stack;
    // Valid once initTestCase() has built the stack; the same holds for the other accessors that
    // go through it.
    Sandbox &sandbox() const { return stack->sandbox(); }
    RepositoryProvider &repos() const { return stack->repos(); }
    // Filled once by readIds() and not changed afterwards; rows() builds its targets, bodies and
    // expectations from it.
    Ids id;
    // Renewed by init() for each test, since every test signs in again. operation() compares it
    // with the Authorization header that was sent.
    QString accessToken;

    LocalStorage &storage() const { return stack->storage(); }

    // The tenant can be left out for lookups that are not tied to one tenant, as record() does:
    // its ids may come from the first or the second.
    QList<json::Object> records(const QString &collection, const QString &tenant = {})
    {
        return sandbox().records(collection, tenant);
    }

    // The expected side of most list reads. Without a predicate the std::function is empty and
    // tests as false, so every record is kept.
    QStringList recordIds(const QString &collection, const QString &tenant,
                          const std::function<bool(const json::Object &)> &keep = {})
    {
        QStringList out;
        for (const json::Object &o : records(collection, tenant))
            if (!keep || keep(o))
                out << field(o, "Id");
        return sorted(out);
    }

    // Compares ids as text, so numeric and string ids work alike. An unknown id gives an empty
    // object, and the helpers in rows() depend on that: one reads it as "deleted", the other turns
    // it into empty field values.
    json::Object record(const QString &collection, const QString &recordId)
    {
        for (const json::Object &o : records(collection))
            if (field(o, "Id") == recordId)
                return o;
        return {};
    }

    // Has to run on a freshly reset sandbox. It takes the first records as they come and needs at
    // least two vehicles and one case, mileage report, booking and person in the first tenant,
    // because at() requires a valid index.
    void readIds()
    {
        const QStringList tenants = sandbox().demoTenants();
        id.north = tenants.value(0);
        id.south = tenants.value(1);
        const auto vehicles = records(QStringLiteral("vehicles"), id.north);
        id.vehicle = field(vehicles.at(0), "Id");
        id.vehicleName = field(vehicles.at(0), "DisplayName");
        id.vehicle2 = field(vehicles.at(1), "Id");
        // Taken from a vehicle, so this pool is certain to be in use. The row that expects a
        // refused pool deletion depends on it.
        id.pool = field(vehicles.at(0), "PoolId");
        // Goes through text and back, so the record may hold the id as a number or as a string.
        // Text that is not a number becomes 0.
        id.vehicleType = field(vehicles.at(0), "VehicleTypeId").toLongLong();
        // Every type of the first tenant is in use; the second has free ones to delete.
        QMap<QString, QList<json::Object>> fetched;
        // Tells whether some record of the collection refers to the given value. Records are
        // fetched once per collection and tenant and then reused, so testing many candidates does
        // not ask the sandbox again for each of them. It captures the local cache by reference and
        // must not outlive this method.
        const auto inUse = [&](const QString &collection, const char *key, const QString &value,
                               const QString &tenant) {
            const QString slot = collection + u'/' + tenant;
            if (!fetched.contains(slot))
                fetched.insert(slot, records(collection, tenant));
            for (const json::Object &o : fetched.value(slot))
                if (field(o, key) == value)
                    return true;
            return false;
        };
        // There is no early exit, so the last unused type wins. Which one it is does not matter,
        // as long as no vehicle of the same tenant refers to it.
        for (const json::Object &t : records(QStringLiteral("vehicletypes"), id.south))
            if (!inUse(QStringLiteral("vehicles"), "VehicleTypeId", field(t, "Id"), id.south))
                id.freeVehicleType = field(t, "Id").toLongLong();
        const auto cases = records(QStringLiteral("cases"), id.north);
        id.caseId = field(cases.at(0), "Id").toLongLong();
        id.caseType = field(cases.at(0), "CaseTypeId").toLongLong();
        for (const json::Object &t : records(QStringLiteral("casetypes"), id.south))
            if (!inUse(QStringLiteral("cases"), "CaseTypeId", field(t, "Id"), id.south))
                id.freeCaseType = field(t, "Id").toLongLong();
        id.mileage = field(records(QStringLiteral("mileagereports"), id.north).at(0), "Id").toLongLong();
        id.booking = field(records(QStringLiteral("calendar"), id.north).at(0), "Id").toLongLong();
        const auto persons = records(QStringLiteral("persons"), id.north);
        id.person = field(persons.at(0), "Id");
        id.orgUnit = field(persons.at(0), "OrgUnitId");
        // Looks for a unit that is neither the parent of another unit nor the unit of any person,
        // so renaming or deleting it leaves no such reference dangling. Again the last match is
        // kept.
        for (const json::Object &u : records(QStringLiteral("orgunits"), id.north)) {
            const QString unit = field(u, "Id");
            if (!inUse(QStringLiteral("orgunits"), "ParentOrgUnitId", unit, id.north)
                && !inUse(QStringLiteral("persons"), "OrgUnitId", unit, id.north))
                id.leafOrgUnit = unit;
        }
    }

    std::vector<Row> rows();

private slots:
    // The application name is set before the stack is built, so that anything in the stack that
    // reads it finds the test's own name. The reset comes before readIds() because the ids must be
    // those of the untouched seed, not of records an earlier run may have changed.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_operations"));
        stack = std::make_unique<ServiceStack>();
        sandbox().reset();
        readIds();
    }

    void init()
    {
        // The seed is deterministic: its ids, read once, hold after every reset.
        sandbox().reset();
        // Signing in comes after the reset, so that the token belongs to the state the test will
        // use. Tests that add faults do not remove them, so this call also relies on the reset
        // above to get a normal answer.
        accessToken = stack->signIn().accessToken;
        // Has to be the last step. Requests made while signing in would otherwise count as the
        // test's own, and operation() demands exactly one entry.
        sandbox().clearJournal();
    }

    // Compares addresses, not contents: asking the provider twice must give the same repository
    // object. The last check ties the authentication repository to the very storage the other
    // tests read and change.
    void providerKeepsEachRepository()
    {
        QCOMPARE(&repos().vehicles(), &repos().vehicles());
        QCOMPARE(&repos().accounts(), &repos().accounts());
        QCOMPARE(&repos().authentication().localStorage(), &storage());
    }

    // Passes an index instead of the Row itself, since operation() builds the table afresh. That
    // works because rows() lists its entries in a fixed order. Only names and the number of rows
    // are used here, so it does not matter that init() has not run yet and the sandbox may hold
    // leftovers.
    void operation_data()
    {
        QTest::addColumn<int>("row");
        const auto all = rows();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(qPrintable(all[size_t(i)].name)) << i;
    }

    void operation()
    {
        QFETCH(int, row);
        // Rebuilt after init(), so counts that rows() reads from the sandbox describe the reset
        // state. Keeping the Row in a local variable also keeps the closures alive while their
        // coroutines run.
        const Row r = rows().at(size_t(row));
        QStringList result;
        // An unexpected failure is reported with its error text under the row's name. A row that
        // expects a refusal has to catch it inside its own call and turn it into a result.
        try {
            result = run(r.call());
        } catch (const std::exception &error) {
            QFAIL(qPrintable(QStringLiteral("failed: ") + errorText(error)));
        }

        // Copied before r.expected() turns to the sandbox again. Exactly one entry is allowed, so
        // a repeated request or an extra lookup fails the row even when the result is right.
        const QList<vtl::test::JournalEntry> sent = sandbox().journal();
        QCOMPARE(sent.size(), 1);
        const vtl::test::JournalEntry &e = sent.first();
        QCOMPARE(e.method, r.method);
        QCOMPARE(e.target, r.target);
        // Compares the list of values, not one value: a header sent twice fails just like a
        // missing one, and rows without a tenant must not send the header at all.
        QCOMPARE(e.headerValues(QStringLiteral("x-tenant")),
                 r.tenant.isEmpty() ? QStringList() : QStringList{r.tenant});
        QCOMPARE(e.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + accessToken);
        QCOMPARE(e.body, r.body);
        // Both sides are "is empty", so the header must be present exactly when the row has a
        // body. Its value is not checked.
        QCOMPARE(e.header(QStringLiteral("Content-Type")).isEmpty(), r.body.isEmpty());
        // A GET carries no Content-Length; a write its byte count, 0 for a DELETE (its one-time
        // upload is what keeps the HTTP layer from sending it again).
        const bool write = r.method != QLatin1String("GET");
        // The count is in bytes of the encoded body. A GET expects an empty list, meaning no such
        // header, whereas a DELETE expects the single value "0".
        QCOMPARE(e.headerValues(QStringLiteral("Content-Length")),
                 write ? QStringList{QString::number(r.body.size())} : QStringList());
        QCOMPARE(result, r.expected());
    }

    void signUpUsesTheApplicationCredentials()
    {
        // Removes the credentials stored by init(), so that the user's token cannot be the one
        // that authorises the sign-up.
        run(storage().deleteCredentials());
        // Asks the sandbox directly for a token with the scopes given here, without going through
        // the repositories under test.
        const json::Value answer = sandbox().control(
            "POST", QStringLiteral("/tokens"),
            json::Object{{QStringLiteral("scopes"), json::Array{QStringLiteral("IdentityServerApi"), QStringLiteral("create-users")}}});
        oauth::Credentials app;
        app.accessToken = answer.toObject().find(u"access_token")->toString();
        vtl::test::recordSecret(app.accessToken);
        run(storage().setAppCredentials(app));
        // Leaves the journal with nothing but the sign-up to come.
        sandbox().clearJournal();

        const json::Object map{{"Email", "new@vantrel.test"}, {"FullName", "New Person"}, {"AccountName", "New"},
                               {"CompanyName", "New Fleet"}, {"Password", "Secret-Pass-1"}};
        run(repos().accounts().signUp(map));
        // Reads the journal of the identity listener alone, which also proves that the request
        // went there and not to the service that handles the other operations.
        const auto sent = sandbox().journal(QStringLiteral("identity"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("POST"));
        QCOMPARE(sent[0].target, QStringLiteral("/register"));
        QVERIFY(sent[0].headerValues(QStringLiteral("x-tenant")).isEmpty());
        QCOMPARE(sent[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + app.accessToken);
        // The repository must send the map as it is, so the same writer applied to the same map
        // has to give identical bytes.
        QCOMPARE(sent[0].body, json::write(map));
        bool registered = false;
        // A correct request is not enough: the sandbox's own state must now contain the user. The
        // flag gathers over all users, so the position in the list does not matter.
        const json::Value state = sandbox().control("GET", QStringLiteral("/state"));
        for (const json::Value &u : state.toObject().find(u"users")->toArray())
            registered |= field(u.toObject(), "Email") == QStringLiteral("new@vantrel.test");
        QVERIFY(registered);
    }

    void accountNameIsStored()
    {
        const QString name = run(repos().accounts().getCurrentAccount());
        QCOMPARE(name, QStringLiteral("Dana Demo"));
        // Written through the repository but read back from the storage, which shows that the name
        // ends up in the place other code reads it from.
        run(repos().accounts().setUserName(name));
        QCOMPARE(run(storage().getUserName()), std::optional<QString>(name));
    }

    void treeCountsItsUnits()
    {
        const auto tree = run(repos().orgUnits().getOrgUnitsTree(id.north));
        QVERIFY(!tree.empty());
        // The counter is static, so it describes the tree fetched last and has to be read before
        // another tree is loaded. It must equal the number of flat records, and the walk below
        // must reach the same number, so a unit lost while nesting shows up in one of the two
        // checks.
        QCOMPARE(OrgUnit::numberOfNodes, int(records(QStringLiteral("orgunits"), id.north).size()));
        // A std::function because the lambda calls itself and needs a name to do so; it captures
        // that name by reference. A unit with two leaf children counts as 1 + (1 + 1) = 3.
        std::function<int(const std::vector<OrgUnit> &)> count = [&](const std::vector<OrgUnit> &units) {
            int n = 0;
            for (const OrgUnit &u : units)
                n += 1 + count(u.children());
            return n;
        };
        QCOMPARE(count(tree), OrgUnit::numberOfNodes);
    }

    // ---- failures of the service

    void failures_data()
    {
        // Names the exception family the caller must see: "vantrel" for an error status, "format"
        // for an unreadable answer and "transport" for a lost connection.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<json::Object>("fault");
        // Compared only for the "vantrel" kind. The other rows carry -1, which no check reads.
        QTest::addColumn<int>("errorType");
        // Answers with a well-formed JSON body, so the status code is what makes these calls fail,
        // not the content.
        const auto status = [](int code) {
            return json::Object{{QStringLiteral("listener"), QStringLiteral("any")}, {QStringLiteral("status"), code},
                                {QStringLiteral("json"), json::Object{{QStringLiteral("title"), QStringLiteral("x")}}}};
        };
        QTest::newRow("400") << "vantrel" << status(400) << int(ErrorType::badRequest);
        QTest::newRow("401") << "vantrel" << status(401) << int(ErrorType::unauthorized);
        QTest::newRow("403") << "vantrel" << status(403) << int(ErrorType::forbidden);
        QTest::newRow("404") << "vantrel" << status(404) << int(ErrorType::notFound);
        QTest::newRow("500") << "vantrel" << status(500) << int(ErrorType::internalServerError);
        QTest::newRow("502") << "vantrel" << status(502) << int(ErrorType::badGateway);
        // Unlike 500 and 502, this status is expected to reach callers as the unknown type.
        QTest::newRow("503") << "vantrel" << status(503) << int(ErrorType::unknown);
        // Status 200 with nothing in it splits the calls: a read has nothing to parse and must
        // fail, while a delete may succeed.
        QTest::newRow("empty body")
            << "format"
            << json::Object{{QStringLiteral("listener"), QStringLiteral("any")}, {QStringLiteral("status"), 200},
                            {QStringLiteral("body"), QString()}} << -1;
        QTest::newRow("not JSON")
            << "format"
            << json::Object{{QStringLiteral("listener"), QStringLiteral("any")}, {QStringLiteral("status"), 200},
                            {QStringLiteral("body"), QStringLiteral("<html>busy</html>")},
                            {QStringLiteral("content_type"), QStringLiteral("text/html")}} << -1;
        // The status here never matters to the caller: the connection is dropped, so the failure
        // must be a transport error and not one of the status types.
        QTest::newRow("dropped")
            << "transport"
            << json::Object{{QStringLiteral("listener"), QStringLiteral("any")}, {QStringLiteral("status"), 200},
                            {QStringLiteral("drop"), true}} << -1;
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(json::Object, fault);
        QFETCH(int, errorType);
        // Added after init() has signed in, so the token was obtained normally. It has to stay in
        // force for all the calls below, not just the first.
        sandbox().addFault(fault);

        // A read and a write of each interface; an empty body is a valid answer to a write.
        const std::vector<std::pair<const char *, std::function<QCoro::Task<>()>>> calls = {
            {"getVehicles", [&]() -> QCoro::Task<> { co_await repos().vehicles().getVehicles(id.north); }},
            {"getPersons", [&]() -> QCoro::Task<> { co_await repos().persons().getPersons(id.north); }},
            {"getVehicleStats", [&]() -> QCoro::Task<> { co_await repos().vehicleStatistics().getVehiclesStats(id.north); }},
            {"getCurrentAccount", [&]() -> QCoro::Task<> { co_await repos().accounts().getCurrentAccount(); }},
            {"deleteCase", [&]() -> QCoro::Task<> { co_await repos().cases().deleteCase(id.caseId, id.north); }},
        };
        // Whether a call is a write is judged by the "delete" prefix of its name. A write added
        // under another prefix would be treated as a read and would have to fail on an empty body.
        // The name is also the message that tells which call broke a check.
        for (const auto &[name, call] : calls) {
            const bool write = QByteArray(name).startsWith("delete");
            bool failed = false;
            try {
                run(call());
            } catch (const VantrelError &error) {
                failed = true;
                QVERIFY2(kind == QStringLiteral("vantrel"), name);
                QCOMPARE(int(error.type), errorType);
            } catch (const TransportError &) {
                failed = true;
                QVERIFY2(kind == QStringLiteral("transport"), name);
            } catch (const FormatError &) {
                failed = true;
                QVERIFY2(kind == QStringLiteral("format"), name);
            }
            // Demands a failure except for a write in a "format" row. deleteCase with an empty
            // body returns normally: failed is false, but write and the kind are both true, so it
            // passes. getVehicles returning normally in the same row would fail the check. If the
            // write does throw a format error, that is accepted too.
            QVERIFY2(failed || (write && kind == QStringLiteral("format")), name);
        }

        // The tenant list never fails: it logs the error and is empty.
        LogCapture log;
        // The capture begins after the loop, so an error line found below was logged by this call
        // and not by the earlier ones.
        QCOMPARE(run(repos().tenants().getTenants()).size(), size_t(0));
        QVERIFY(log.contains(QStringLiteral("err ")));
    }

    void tenantsFailureNamesTheErrorClass()
    {
        // Narrowed to one listener and one path, so the sign-in and other requests are left alone.
        sandbox().addFault({{QStringLiteral("listener"), QStringLiteral("core")}, {QStringLiteral("path"), QStringLiteral("/Tenants")},
                            {QStringLiteral("status"), 500}});
        LogCapture log;
        // The caller sees just an empty list. The log is the one place where a failure differs
        // from a service without tenants.
        QVERIFY(run(repos().tenants().getTenants()).empty());
        QVERIFY(log.lines().contains(QStringLiteral("err VantrelError")));
    }

    void answerShapes_data()
    {
        // Names the request whose answer is replaced. It must be spelled exactly as the repository
        // sends it, or the fault would not apply and the row would see the seed's data instead.
        QTest::addColumn<QString>("path");
        QTest::addColumn<json::Value>("answer");
        // A key into the map in answerShapes(); a name missing there makes at() throw.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("count"); // -1: fails with a format error
        // Used twice in the same array below, and the expected count is 2, so entries with equal
        // ids must not be merged.
        const json::Object lookup{{QStringLiteral("Id"), 1}, {QStringLiteral("Name"), QStringLiteral("A")}};
        // For lists wrapped in an object, a missing or null Data means no records, whereas a bare
        // array is the wrong shape and an error.
        QTest::newRow("list without Data") << "/Vehicles" << json::Value(json::Object{}) << "vehicles" << 0;
        QTest::newRow("list with null Data") << "/Vehicles" << json::Value(json::Object{{QStringLiteral("Data"), nullptr}}) << "vehicles" << 0;
        QTest::newRow("list as bare array") << "/Vehicles" << json::Value(json::Array{}) << "vehicles" << -1;
        // Lookups work the other way round: the bare array is the normal form, null means empty,
        // and a wrapping object is the error.
        QTest::newRow("lookup null") << "/Lookup/Availabilies" << json::Value() << "availabilities" << 0;
        QTest::newRow("lookup array") << "/Lookup/Availabilies" << json::Value(json::Array{lookup, lookup}) << "availabilities" << 2;
        QTest::newRow("lookup object") << "/Lookup/GeneralStatuses" << json::Value(json::Object{{QStringLiteral("Data"), json::Array{}}}) << "statuses" << -1;
        // Null is accepted for lookups but not for the statistics, so the two must not share one
        // lenient reader.
        QTest::newRow("stats null") << "/Stats/Vehicles" << json::Value() << "stats" << -1;
        // An object without the top-level list is an empty tree. Once the list is there, every
        // item has to be a proper unit: an empty object in it is an error and is not skipped.
        QTest::newRow("tree empty") << "/OrgUnits/tree" << json::Value(json::Object{}) << "tree" << 0;
        QTest::newRow("tree bare array") << "/OrgUnits/tree" << json::Value(json::Array{}) << "tree" << -1;
        QTest::newRow("tree item missing") << "/OrgUnits/tree" << json::Value(json::Object{{QStringLiteral("TopLevelOrgUnits"), json::Array{json::Object{}}}}) << "tree" << -1;
        // The path is just the start of the request's target; the case id follows it.
        QTest::newRow("one record as array") << "/Cases/" << json::Value(json::Array{}) << "case" << -1;
        QTest::newRow("tenants null Data") << "/Tenants" << json::Value(json::Object{{QStringLiteral("Data"), nullptr}}) << "tenants" << 0;
        QTest::newRow("account without name") << "/Echo/whoami" << json::Value(json::Object{}) << "account" << -1;
    }

    void answerShapes()
    {
        QFETCH(QString, path);
        QFETCH(json::Value, answer);
        QFETCH(QString, operation);
        QFETCH(int, count);
        sandbox().addFault({{QStringLiteral("listener"), QStringLiteral("any")}, {QStringLiteral("path"), path},
                            {QStringLiteral("status"), 200}, {QStringLiteral("json"), answer}});
        // Reduces each result to a number so that one column can hold the expectation. The two
        // operations that return a single value give 1 when they succeed, which their rows do not
        // expect, since those rows want a format error. The closures capture by reference and are
        // used within this function.
        const std::map<QString, std::function<QCoro::Task<int>()>> ops = {
            {"vehicles", [&]() -> QCoro::Task<int> { co_return int((co_await repos().vehicles().getVehicles(id.north)).size()); }},
            {"availabilities", [&]() -> QCoro::Task<int> { co_return int((co_await repos().availabilities().getAvailabilities(id.north)).size()); }},
            {"statuses", [&]() -> QCoro::Task<int> { co_return int((co_await repos().generalStatuses().getGeneralStatuses(id.north)).size()); }},
            {"stats", [&]() -> QCoro::Task<int> { co_return int((co_await repos().vehicleStatistics().getVehiclesStats(id.north)).size()); }},
            {"tree", [&]() -> QCoro::Task<int> { co_return int((co_await repos().orgUnits().getOrgUnitsTree(id.north)).size()); }},
            {"case", [&]() -> QCoro::Task<int> { co_await repos().cases().getCase(id.caseId, id.north); co_return 1; }},
            {"tenants", [&]() -> QCoro::Task<int> { co_return int((co_await repos().tenants().getTenants()).size()); }},
            {"account", [&]() -> QCoro::Task<int> { co_await repos().accounts().getCurrentAccount(); co_return 1; }},
        };
        // Created before the call, so the check for a silent tenant list below covers everything
        // that call logs.
        LogCapture log;
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(FormatError, run(ops.at(operation)()));
        } else {
            QCOMPARE(run(ops.at(operation)()), count);
            // An empty tree has to set the static counter back to 0; otherwise the number from an
            // earlier tree would remain.
            if (operation == QStringLiteral("tree"))
                QCOMPARE(OrgUnit::numberOfNodes, 0);
            // A failed tenant list is empty as well, so a count of 0 proves little. The absence of
            // an error line shows that null Data was accepted as a valid answer.
            if (operation == QStringLiteral("tenants"))
                QVERIFY(!log.contains(QStringLiteral("err ")));
        }
    }
};

// Needs the ids from readIds() and asks the sandbox for the current number of cases, so it should
// be called in the state the row is to run in. The closures hold this object's address and a
// pointer to the repositories, so the rows must not outlive the fixture or its stack.
std::vector<Row> TestOperations::rows()
{
    // Closures that capture i by value copy the whole Ids object, not the reference, so they stay
    // valid after this function returns.
    const Ids &i = id;
    const QString N = i.north;
    // A pointer, so that capturing it by value copies the address and not the repositories.
    RepositoryProvider *R = &repos();
    // Gives a closure that reads the ids when it is called, not now. The collection is kept as a
    // plain pointer, which is fine for string literals but not for text built at run time; the
    // same goes for the helpers below.
    const auto inNorth = [this](const char *collection, std::function<bool(const json::Object &)> keep = {}) {
        return [this, collection, keep] { return recordIds(QString::fromLatin1(collection), id.north, keep); };
    };
    // For searches that must find nothing, and for deletions, where it pairs with the empty list
    // that gone gives on success.
    const auto none = [] { return QStringList(); };
    // Wraps a function that starts a list request. The request is started inside the coroutine, so
    // nothing is sent until operation() runs it, and the ids are sorted to match the expected
    // side.
    const auto list = [](auto task) -> std::function<QCoro::Task<QStringList>()> {
        return [task]() -> QCoro::Task<QStringList> { co_return sorted(ids(co_await task())); };
    };
    // A write's summary is what the sandbox then holds of the written record.
    const auto write = [](auto task, std::function<QStringList()> after) -> std::function<QCoro::Task<QStringList>()> {
        return [task, after]() -> QCoro::Task<QStringList> {
            // The stored state is read after the write has finished. If the write throws, the
            // summary is skipped and the failure reaches operation().
            co_await task();
            co_return after();
        };
    };
    // Takes the record's id as a function, because the id of a newly created record is not known
    // until the write is done. If the record is missing, each key still gives an empty string, so
    // the comparison shows blanks instead of a shorter list.
    const auto stored = [this](const char *collection, std::function<QString()> recordId, QStringList keys) {
        return [this, collection, recordId, keys] {
            const json::Object o = record(QString::fromLatin1(collection), recordId());
            QStringList out;
            for (const QString &k : keys)
                out << field(o, k.toLatin1().constData());
            return out;
        };
    };
    const auto is = [](QStringList values) { return [values] { return values; }; };
    // Empty when the record no longer exists, otherwise its id, so a deletion that had no effect
    // names the record that is still there.
    const auto gone = [this](const char *collection, QString recordId) {
        return [this, collection, recordId] {
            return record(QString::fromLatin1(collection), recordId).isEmpty() ? QStringList() : QStringList{recordId};
        };
    };
    // Text forms of the numeric ids, needed for request targets and for lookups that compare ids
    // as text.
    const QString vt = QString::number(i.vehicleType);
    const QString cs = QString::number(i.caseId);
    const QString ct = QString::number(i.caseType);
    const QString mr = QString::number(i.mileage);
    const QString bk = QString::number(i.booking);
    // Counted while the table is built, before the row's write. "postCase changed" expects the
    // same number afterwards, which shows that a POST carrying an existing id changes that case
    // and does not add one.
    const QString casesBefore = QString::number(records(QStringLiteral("cases"), N).size());

    const json::Object tenantMap{{"Id", N}, {"Name", "Renamed North"}};
    const json::Object personMap{{"FirstName", "Ada"}, {"LastName", "Lovelace"}, {"Email", "ada@vantrel.test"},
                                 {"OrgUnitId", i.orgUnit}};
    // A new unit is sent with the placeholder id kNewId, so its real id has to be looked up by
    // name afterwards. The "&" in the name checks that text in a body is not treated as a query
    // separator.
    const json::Object orgMap{{"Id", OrgUnit::kNewId}, {"Name", "Depot & Yard"}, {"ParentOrgUnitId", i.orgUnit},
                              {"TenantId", N}};
    const json::Object vehicleMap{{"DisplayName", "Bus #9"}, {"LicencePlate", "HH-X 1"}, {"VIN", "VIN9"},
                                  {"Model", "Citaro"}, {"Type", "Bus"}, {"PoolId", i.pool},
                                  {"VehicleTypeId", vt}, {"GeneralStatusId", "1"}, {"AvailabilityId", "1"}};
    // The percent sign must arrive unchanged: a body is not URL-encoded, unlike a filter value.
    const json::Object poolMap{{"Name", "Harbour 100%"}};
    const json::Object typeMap{{"Name", "Tram"}};
    const json::Object caseMap{{"Name", "Brakes"}, {"VehicleId", i.vehicle}, {"CaseTypeId", i.caseType},
                               {"StartTime", "2026-03-01T08:00:00"}, {"ExpectedEndTime", "2026-03-01T12:00:00"},
                               {"EndTime", "2026-03-01T13:00:00"},
                               {"CaseStatusId", 1}};
    // The same case with an existing id and a new name, so the two POST rows differ in whether the
    // service has to create or change a record.
    json::Object changedCase = caseMap;
    changedCase.insert(QStringLiteral("Id"), i.caseId);
    changedCase.insert(QStringLiteral("Name"), QStringLiteral("Brakes again"));
    // The null is sent on purpose. Read back through field() it becomes an empty string, which is
    // what putCaseType expects.
    const json::Object caseTypeMap{{"Name", "Tyres"}, {"CausesAvailabilityId", nullptr}};
    const json::Object mileageMap{{"VehicleId", i.vehicle}, {"Time", "2026-03-02T09:30:00"}, {"MeasuringUnit", "km"},
                                  {"Value", 12345}, {"Comment", "checked by test"}};
    const json::Object bookingMap{{"VehicleId", i.vehicle}, {"FromTime", "2026-04-01T08:00:00"},
                                  {"ToTime", "2026-04-02T08:00:00"}, {"Description", "Trip 42x"}};
    // The generated text encodes the operator and the value and ends each term with "&": a pool id
    // p made of plain characters gives "Filter=PoolId%28%3D%29p&". The rows put this text into the
    // target as it is.
    const QString poolFilter = generateFiltersString(QList<Filter>{{QString(), QVariant(i.pool), QStringLiteral("PoolId")}});
    // A value that would add a term of its own if it reached the query unencoded.
    const QString sneakyFilter = generateFiltersString(
        QList<Filter>{{QString(), QVariant(QStringLiteral("x&Filter=PoolId(=)") + i.pool), QStringLiteral("PoolId")}});
    const QString personFilter =
        generateFiltersString(QList<Filter>{{QString(), QVariant(i.orgUnit), QStringLiteral("OrgUnitId")}});
    // Finds a record that a POST has just created by the text it was given, since its id is not
    // known beforehand. Trying five fields lets one helper serve vehicles, persons, bookings,
    // mileage reports and named records. The first match is returned, so the text must not occur
    // in the seed; without a match the id is empty and stored reports blanks.
    const auto last = [this](const char *collection, const char *name) {
        return [this, collection, name] {
            for (const json::Object &o : records(QString::fromLatin1(collection), id.north))
                if (field(o, "Name") == QLatin1String(name) || field(o, "DisplayName") == QLatin1String(name)
                    || field(o, "FirstName") == QLatin1String(name) || field(o, "Description") == QLatin1String(name)
                    || field(o, "Comment") == QLatin1String(name))
                    return field(o, "Id");
            return QString();
        };
    };
    // Recreates the expected search result from the records: a case-insensitive substring match on
    // one field. It agrees with the service only while no other field of another record contains
    // the same text.
    const auto searchMatches = [this](const char *collection, const char *key, QString text) {
        return [this, collection, key, text] {
            return recordIds(QString::fromLatin1(collection), id.north, [&](const json::Object &o) {
                // Captures by reference, which is fine because recordIds() has finished with the
                // predicate before it returns.
                return field(o, key).contains(text, Qt::CaseInsensitive);
            });
        };
    };

    // Fields follow the order of Row: name, method, target, tenant, body, call, expected. Rows do
    // not depend on each other, since each runs on a reset sandbox: deleting a vehicle in one row
    // leaves it present for the next. A body is the written form of the very map passed to the
    // repository, so a field that is added, dropped or rewritten on the way makes the comparison
    // fail.
    return {
        {"getCurrentAccount", "GET", "/Echo/whoami", {}, {},
         [R]() -> QCoro::Task<QStringList> {
             // Sends no tenant header, because the account is that of the token and not of a
             // tenant.
             const QString name = co_await R->accounts().getCurrentAccount();
             co_return QStringList{name};
         },
         [] { return QStringList{QStringLiteral("Dana Demo")}; }},
        {"getTenants", "GET", "/Tenants", {}, {},
         [R]() -> QCoro::Task<QStringList> { co_return ids(co_await R->tenants().getTenants()); },
         [i] { return QStringList{i.north, i.south}; }},
        {"putTenant", "PUT", "/Tenants/" + N, N, json::write(tenantMap),
         write([R, tenantMap, N] { return R->tenants().putTenant(tenantMap, N); },
               stored("tenants", [N] { return N; }, {"Name"})),
         is({"Renamed North"})},
        {"getPersons", "GET", "/Persons", N, {}, list([R, N] { return R->persons().getPersons(N); }), inNorth("persons")},
        {"getPersonsByOrgUnitIdFilter", "GET", "/Persons?" + personFilter, N, {},
         list([R, personFilter, N] { return R->persons().getPersonsByOrgUnitIdFilter(personFilter, N); }),
         inNorth("persons", [i](const json::Object &o) { return field(o, "OrgUnitId") == i.orgUnit; })},
        {"postPerson", "POST", "/Persons", N, json::write(personMap),
         write([R, personMap, N] { return R->persons().postPerson(personMap, N); },
               stored("persons", last("persons", "Ada"), {"LastName", "OrgUnitId", "TenantId"})),
         is({"Lovelace", i.orgUnit, N})},
        {"putPerson", "PUT", "/Persons/" + i.person, N, json::write(personMap),
         write([R, i, personMap, N] { return R->persons().putPerson(i.person, personMap, N); },
               stored("persons", [i] { return i.person; }, {"FirstName", "Email"})),
         is({"Ada", "ada@vantrel.test"})},
        {"getOrgUnits", "GET", "/OrgUnits", N, {}, list([R, N] { return R->orgUnits().getOrgUnits(N); }), inNorth("orgunits")},
        {"getOrgUnitsTree", "GET", "/OrgUnits/tree", N, {},
         [R, N]() -> QCoro::Task<QStringList> {
             // Flattens the tree and compares it with the flat records, so a unit that was lost or
             // appears twice changes the sorted list.
             QStringList out;
             std::function<void(const std::vector<OrgUnit> &)> walk = [&](const std::vector<OrgUnit> &units) {
                 for (const OrgUnit &u : units) {
                     out << u.id();
                     walk(u.children());
                 }
             };
             // The awaited tree is a temporary that lives until the end of this statement, long
             // enough for the whole walk.
             walk(co_await R->orgUnits().getOrgUnitsTree(N));
             co_return sorted(out);
         },
         inNorth("orgunits")},
        {"postOrgUnit", "POST", "/OrgUnits", N, json::write(orgMap),
         write([R, orgMap, N] { return R->orgUnits().postOrgUnit(orgMap, N); },
               stored("orgunits", last("orgunits", "Depot & Yard"), {"ParentOrgUnitId"})),
         is({i.orgUnit})},
        {"putOrgUnit", "PUT", "/OrgUnits/" + i.leafOrgUnit, N, json::write(json::Object{{"Name", "Renamed"}}),
         write([R, i, N] { return R->orgUnits().putOrgUnit(i.leafOrgUnit, json::Object{{"Name", "Renamed"}}, N); },
               stored("orgunits", [i] { return i.leafOrgUnit; }, {"Name"})),
         is({"Renamed"})},
        {"deleteOrgUnit", "DELETE", "/OrgUnits/" + i.leafOrgUnit, N, {},
         write([R, i, N] { return R->orgUnits().deleteOrgUnit(i.leafOrgUnit, N); },
               gone("orgunits", i.leafOrgUnit)),
         none},
        {"getTeams", "GET", "/Teams", N, {}, list([R, N] { return R->teams().getTeams(N); }), inNorth("teams")},

        {"getVehicles", "GET", "/Vehicles", N, {}, list([R, N] { return R->vehicles().getVehicles(N); }), inNorth("vehicles")},
        {"getVehiclesByFilter", "GET", "/Vehicles?" + poolFilter, N, {},
         list([R, poolFilter, N] { return R->vehicles().getVehiclesByFilter(poolFilter, N); }),
         inNorth("vehicles", [i](const json::Object &o) { return field(o, "PoolId") == i.pool; })},
        {"getVehiclesByFilter nothing chosen", "GET", "/Vehicles?", N, {},
         list([R, N] { return R->vehicles().getVehiclesByFilter(QString(), N); }), inNorth("vehicles")},
        {"getVehiclesByFilter value with separators", "GET",
         "/Vehicles?Filter=PoolId%28%3D%29x%26Filter%3DPoolId%28%3D%29" + i.pool + "&", N, {},
         list([R, sneakyFilter, N] { return R->vehicles().getVehiclesByFilter(sneakyFilter, N); }), none},
        {"getVehiclesByGeneralSearch", "GET",
         "/Vehicles?Filter=General(contains)" + QString::fromLatin1(QUrl::toPercentEncoding(i.vehicleName)), N, {},
         list([R, i, N] { return R->vehicles().getVehiclesByGeneralSearch(i.vehicleName, N); }),
         searchMatches("vehicles", "DisplayName", i.vehicleName)},
        {"getVehiclesByGeneralSearch separators", "GET", "/Vehicles?Filter=General(contains)a%26b%20%23c%2B%25", N, {},
         list([R, N] { return R->vehicles().getVehiclesByGeneralSearch(QStringLiteral("a&b #c+%"), N); }), none},
        {"getVehicleById", "GET", "/Vehicles/" + i.vehicle, N, {},
         [R, i, N]() -> QCoro::Task<QStringList> {
             // The tenant comes first here, while getCase and deletePool take the id first. Both
             // are strings in this call, so a swap would compile; the target and tenant checks in
             // operation() are what would reveal it.
             const Vehicle v = co_await R->vehicles().getVehicleById(N, i.vehicle);
             co_return QStringList{v.id(), v.displayName().value_or(QString())};
         },
         [i] { return QStringList{i.vehicle, i.vehicleName}; }},
        {"postVehicle", "POST", "/Vehicles", N, json::write(vehicleMap),
         write([R, vehicleMap, N] { return R->vehicles().postVehicle(vehicleMap, N); },
               stored("vehicles", last("vehicles", "Bus #9"), {"PoolId", "VehicleTypeId", "TenantId"})),
         is({i.pool, vt, N})},
        {"putVehicle", "PUT", "/Vehicles/" + i.vehicle, N, json::write(vehicleMap),
         write([R, i, vehicleMap, N] { return R->vehicles().putVehicle(vehicleMap, N, i.vehicle); },
               stored("vehicles", [i] { return i.vehicle; }, {"DisplayName", "Model"})),
         is({"Bus #9", "Citaro"})},
        {"deleteVehicle", "DELETE", "/Vehicles/" + i.vehicle, N, {},
         write([R, i, N] { return R->vehicles().deleteVehicle(N, i.vehicle); },
               gone("vehicles", i.vehicle)),
         none},
        {"getPools", "GET", "/Pools", N, {}, list([R, N] { return R->pools().getPools(N); }), inNorth("pools")},
        {"postPool", "POST", "/Pools", N, json::write(poolMap),
         write([R, poolMap, N] { return R->pools().postPool(poolMap, N); },
               stored("pools", last("pools", "Harbour 100%"), {"Name", "TenantId"})),
         is({"Harbour 100%", N})},
        {"putPool", "PUT", "/Pools/" + i.pool, N, json::write(poolMap),
         write([R, i, poolMap, N] { return R->pools().putPool(i.pool, poolMap, N); },
               stored("pools", [i] { return i.pool; }, {"Name"})),
         is({"Harbour 100%"})},
        {"deletePool in use", "DELETE", "/Pools/" + i.pool, N, {},
         [R, i, N]() -> QCoro::Task<QStringList> {
             // The refusal is the expected outcome, so it is caught here before operation() can
             // report it as a failure, and its status becomes the result. An error without a
             // status gives "0" and a deletion that succeeds gives an empty list; neither equals
             // the expected "409".
             try {
                 co_await R->pools().deletePool(i.pool, N);
             } catch (const VantrelError &error) {
                 co_return QStringList{QString::number(error.statusCode.value_or(0))};
             }
             co_return QStringList();
         },
         [] { return QStringList{QStringLiteral("409")}; }},

        {"getVehicleTypes", "GET", "/VehicleTypes", N, {},
         list([R, N] { return R->vehicleTypes().getVehicleTypes(N); }), inNorth("vehicletypes")},
        {"postVehicleType", "POST", "/VehicleTypes", N, json::write(typeMap),
         write([R, typeMap, N] { return R->vehicleTypes().postVehicleType(typeMap, N); },
               stored("vehicletypes", last("vehicletypes", "Tram"), {"Name", "TenantId"})),
         is({"Tram", N})},
        {"putVehicleType", "PUT", "/VehicleTypes/" + vt, N, json::write(typeMap),
         write([R, i, typeMap, N] { return R->vehicleTypes().putVehicleType(typeMap, N, i.vehicleType); },
               stored("vehicletypes", [vt] { return vt; }, {"Name"})),
         is({"Tram"})},
        {"deleteVehicleType", "DELETE", "/VehicleTypes/" + QString::number(i.freeVehicleType), i.south, {},
         write([R, i] { return R->vehicleTypes().deleteVehicleType(i.south, i.freeVehicleType); },
               gone("vehicletypes", QString::number(i.freeVehicleType))),
         none},
        {"getAvailabilities", "GET", "/Lookup/Availabilies", N, {},
         list([R, N] { return R->availabilities().getAvailabilities(N); }),
         [] { return sorted({"1", "2", "3", "4"}); }},
        {"getGeneralStatuses", "GET", "/Lookup/GeneralStatuses", N, {},
         list([R, N] { return R->generalStatuses().getGeneralStatuses(N); }),
         [] { return sorted({"1", "2", "3", "4"}); }},
        {"getVehicleStats", "GET", "/Stats/Vehicles", N, {},
         [R, N]() -> QCoro::Task<QStringList> {
             // The groups themselves are not compared, just their sum: counts of 3 and 2 give "5",
             // which must equal the number of vehicles in the tenant.
             qint64 total = 0;
             for (const VehicleStat &s : co_await R->vehicleStatistics().getVehiclesStats(N))
                 total += s.count();
             co_return QStringList{QString::number(total)};
         },
         [this] { return QStringList{QString::number(records(QStringLiteral("vehicles"), id.north).size())}; }},

        {"getCases", "GET", "/Cases", N, {}, list([R, N] { return R->cases().getCases(N); }), inNorth("cases")},
        {"getCaseById", "GET", "/Cases/" + cs, N, {},
         [R, i, N]() -> QCoro::Task<QStringList> {
             const Case c = co_await R->cases().getCase(i.caseId, N);
             // A case without a name gives an empty string, the same as field() gives for the
             // record, so both sides still agree.
             co_return QStringList{QString::number(c.id()), c.name().value_or(QString())};
         },
         [this, cs] { return QStringList{cs, field(record(QStringLiteral("cases"), cs), "Name")}; }},
        {"postCase", "POST", "/Cases", N, json::write(caseMap),
         write([R, caseMap, N] { return R->cases().postCase(caseMap, N); },
               stored("cases", last("cases", "Brakes"), {"VehicleId", "TenantId"})),
         is({i.vehicle, N})},
        {"postCase changed", "POST", "/Cases", N, json::write(changedCase),
         write([R, changedCase, N] { return R->cases().postCase(changedCase, N); },
               [this, cs] {
             // Looks at the name and the number of cases together: the name alone would not reveal
             // an extra record, and the number alone would not show that the change was stored.
             return QStringList{field(record(QStringLiteral("cases"), cs), "Name"),
                                QString::number(records(QStringLiteral("cases"), id.north).size())};
         }),
         is({"Brakes again", casesBefore})},
        {"deleteCase", "DELETE", "/Cases/" + cs, N, {},
         write([R, i, N] { return R->cases().deleteCase(i.caseId, N); },
               gone("cases", cs)),
         none},
        {"getCasesType", "GET", "/CaseTypes", N, {}, list([R, N] { return R->caseTypes().getCaseTypes(N); }), inNorth("casetypes")},
        {"postCaseType", "POST", "/CaseTypes", N, json::write(caseTypeMap),
         write([R, caseTypeMap, N] { return R->caseTypes().postCaseType(caseTypeMap, N); },
               stored("casetypes", last("casetypes", "Tyres"), {"Name", "TenantId"})),
         is({"Tyres", N})},
        {"putCaseType", "PUT", "/CaseTypes/" + ct, N, json::write(caseTypeMap),
         write([R, i, caseTypeMap, N] { return R->caseTypes().putCaseType(i.caseType, caseTypeMap, N); },
               stored("casetypes", [ct] { return ct; }, {"Name", "CausesAvailabilityId"})),
         is({"Tyres", ""})},
        {"deleteCaseType", "DELETE", "/CaseTypes/" + QString::number(i.freeCaseType), i.south, {},
         write([R, i] { return R->caseTypes().deleteCaseType(i.freeCaseType, i.south); },
               gone("casetypes", QString::number(i.freeCaseType))),
         none},
        {"getMileageReports", "GET", "/MileageReports", N, {},
         list([R, N] { return R->mileageReports().getMileageReports(N); }), inNorth("mileagereports")},
        {"postMileageReport", "POST", "/MileageReports", N, json::write(mileageMap),
         write([R, mileageMap, N] { return R->mileageReports().postMileageReport(mileageMap, N); },
               stored("mileagereports", last("mileagereports", "checked by test"), {"VehicleId", "Value", "Time"})),
         is({i.vehicle, "12345", "2026-03-02T09:30:00"})},
        {"putMileageReport", "PUT", "/MileageReports/" + mr, N, json::write(mileageMap),
         write([R, i, mileageMap, N] { return R->mileageReports().putMileageReport(i.mileage, mileageMap, N); },
               stored("mileagereports", [mr] { return mr; }, {"Value", "Comment"})),
         is({"12345", "checked by test"})},
        {"deleteMileageReport", "DELETE", "/MileageReports/" + mr, N, {},
         write([R, i, N] { return R->mileageReports().deleteMileageReport(i.mileage, N); },
               gone("mileagereports", mr)),
         none},
        {"getVehiclesCalendar", "GET", "/VehicleCalendar", N, {},
         list([R, N] { return R->vehicleCalendar().getVehiclesCalendar(N); }), inNorth("calendar")},
        {"getVehiclesCalendarByFilter", "GET", "/VehicleCalendar?Filter=VehicleId(=)" + i.vehicle, N, {},
         list([R, i, N] { return R->vehicleCalendar().getVehicleCalendarByFilter({{"VehicleId", i.vehicle}}, N); }),
         inNorth("calendar", [i](const json::Object &o) { return field(o, "VehicleId") == i.vehicle; })},
        {"getVehiclesCalendarByFilter two terms", "GET",
         "/VehicleCalendar?Filter=VehicleId(=)" + i.vehicle + "&Filter=VehicleId(=)" + i.vehicle2, N, {},
         list([R, i, N] {
             // The same key appears twice, so the terms have to travel as a list that keeps
             // duplicates and their order, not as a map keyed by field name.
             return R->vehicleCalendar().getVehicleCalendarByFilter({{"VehicleId", i.vehicle}, {"VehicleId", i.vehicle2}}, N);
         }),
         inNorth("calendar", [i](const json::Object &o) {
             // Two terms on the same field widen the result: a booking of either vehicle belongs
             // to it.
             return field(o, "VehicleId") == i.vehicle || field(o, "VehicleId") == i.vehicle2;
         })},
        {"getVehiclesCalendarByFilter no terms", "GET", "/VehicleCalendar?", N, {},
         list([R, N] { return R->vehicleCalendar().getVehicleCalendarByFilter({}, N); }), inNorth("calendar")},
        {"getVehiclesCalendarByFilter value with separators", "GET",
         "/VehicleCalendar?Filter=VehicleId(=)x%26Filter%3DVehicleId%28%3D%29" + i.vehicle, N, {},
         list([R, i, N] {
             // The value tries to bring in a second term. Its "&", "=" and brackets must arrive
             // encoded, while the operator's own "(=)" stays plain in calendar filters. Taken as
             // one odd value it matches no booking; split into two terms it would find those of
             // the vehicle.
             return R->vehicleCalendar().getVehicleCalendarByFilter({{"VehicleId", "x&Filter=VehicleId(=)" + i.vehicle}}, N);
         }),
         none},
        {"getVehiclesCalendarByGeneralSearch", "GET", "/VehicleCalendar?Filter=General(contains)no%20such%20%26%20trip", N, {},
         list([R, N] { return R->vehicleCalendar().getVehiclesCalendarByGeneralSearch(QStringLiteral("no such & trip"), N); }),
         none},
        {"getVehicleCalendarById", "GET", "/VehicleCalendar/" + bk, N, {},
         [R, i, N]() -> QCoro::Task<QStringList> {
             const VehicleAssignment entry = co_await R->vehicleCalendar().getVehicleCalendarById(N, i.booking);
             // One id is enough as a summary, because the single record is identified by it;
             // idText() copes with either id type.
             co_return QStringList{idText(entry)};
         },
         [bk] { return QStringList{bk}; }},
        {"postVehicleCalendar", "POST", "/VehicleCalendar", N, json::write(bookingMap),
         write([R, bookingMap, N] { return R->vehicleCalendar().postVehicleCalendar(bookingMap, N); },
               stored("calendar", last("calendar", "Trip 42x"), {"VehicleId", "FromTime", "ToTime"})),
         is({i.vehicle, "2026-04-01T08:00:00", "2026-04-02T08:00:00"})},
        {"putVehicleCalendar", "PUT", "/VehicleCalendar/" + bk, N, json::write(bookingMap),
         write([R, i, bookingMap, N] { return R->vehicleCalendar().putVehicleCalendar(bookingMap, N, i.booking); },
               stored("calendar", [bk] { return bk; }, {"Description", "FromTime"})),
         is({"Trip 42x", "2026-04-01T08:00:00"})},
        {"deleteVehicleCalendar", "DELETE", "/VehicleCalendar/" + bk, N, {},
         write([R, i, N] { return R->vehicleCalendar().deleteVehicleCalendar(N, i.booking); },
               gone("calendar", bk)),
         none},
    };
}

// Supplies a main() with a QCoreApplication, which gives the asynchronous calls an event loop
// without needing a display. The moc file is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
