// The persons, teams and unit-dropdown holders over real repositories against the sandbox: the
// states they publish, what went over the wire (the sandbox's journal) and how failures end.

#include "change_answer.h"
#include "sandbox.h"
#include "service_stack.h"
#include "state_recorder.h"
#include "test_support.h"

#include "net/api_calls.h"
#include "net/filters.h"
#include "repositories/org_units_repository.h"
#include "repositories/persons_repository.h"
#include "repositories/repository_provider.h"

#include <QRegularExpression>
#include "state/org_units_dropdown_list_cubit/org_units_dropdown_list_cubit.h"
#include "state/persons_cubit/persons_cubit.h"
#include "state/teams_cubit/teams_cubit.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using vtl::test::ChangeAnswer;
using vtl::test::JournalEntry;
using vtl::test::LogCapture;
using vtl::test::Sandbox;
using vtl::test::ServiceStack;
using vtl::test::StateRecorder;
using vtl::test::answerOf;
using vtl::test::requestLines;
using vtl::test::run;

namespace {

// A missing key and a value that is not text both come back as a null string, so a caller can
// compare the result directly without a check of its own.
QString field(const json::Object &o, const char *key)
{
    const json::Value *v = o.find(QString::fromLatin1(key));
    return v && v->isString() ? v->toString() : QString();
}

} // namespace

// Each test follows one pattern: build a holder over the shared stack, attach a StateRecorder, run
// an action to its end, then compare the recorded kinds of state with the sandbox's journal and
// records. The stack lives for the whole run, while init() puts the sandbox back before every
// test. A recorder attached after the first load sees just the states of the action under test, so
// the place where it is created matters.
class TestPersonsCubit : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceStack> stack;
    // Both accessors go through the stack, so they may be used only once initTestCase() has built
    // it.
    Sandbox &sandbox() const { return stack->sandbox(); }
    RepositoryProvider &repos() const { return stack->repos(); }
    // Ids of the first and second demo tenant, read once in initTestCase() and used by the later
    // tests. They stay right only because each reset brings the same tenants back. The holders
    // work in north; south stands for a foreign tenant.
    QString north, south;

    std::unique_ptr<PersonsCubit> makePersons()
    {
        return std::make_unique<PersonsCubit>(repos().orgUnits(), repos().persons(), repos().tenants());
    }

    // A holder with its list loaded and the journal cleared.
    std::unique_ptr<PersonsCubit> loadedPersons()
    {
        auto cubit = makePersons();
        run(cubit->getDataFromApi());
        // On failure QVERIFY runs a bare return, which would not compile in a function that
        // returns a pointer. The lambda takes that return, so a failed load is recorded as a test
        // failure but the holder is still handed back.
        [&] { QVERIFY(cubit->is<PersonsLoaded>()); }();
        // With the load's own requests gone, the first journal entry in a test is the first
        // request of the action it checks.
        sandbox().clearJournal();
        return cubit;
    }

    QList<json::Object> records(const QString &collection, const QString &tenant)
    {
        return sandbox().records(collection, tenant);
    }

    // The list order is kept, so comparing two results checks the order of the persons as well as
    // who is listed.
    QStringList personIds(const std::vector<Person> &persons)
    {
        QStringList out;
        for (const Person &p : persons)
            out << p.id();
        return out;
    }

    // The holder must be loaded, because the state pointer is used unchecked. The name has to
    // match exactly, including case. An unknown name aborts the whole test program, which is why
    // no value is returned after the loop. The unit comes back as a copy and so outlives later
    // changes of state.
    OrgUnit unitNamed(const PersonsCubit &cubit, const QString &name)
    {
        for (const OrgUnit &u : cubit.as<PersonsLoaded>()->orgUnits)
            if (u.name() == name)
                return u;
        qFatal("no such unit");
    }

    // Makes the sandbox's core listener answer a matching request with the given status. Further
    // settings go in extra: {{"times", 1}} limits the fault to one request, and a "json" entry
    // supplies the body of the answer. Faults that only delay an answer are added directly by the
    // tests, as they have no status.
    void fault(const QString &method, const QString &path, int status, const json::Object &extra = {})
    {
        json::Object f{{"listener", "core"}, {"method", method}, {"path", path}, {"status", status}};
        for (const auto &[k, v] : extra)
            f.insert(k, v);
        sandbox().addFault(f);
    }

private slots:
    // The application name is set before the stack is built, so it is already in place for
    // whatever the stack does on construction. If the check at the end fails, Qt Test skips the
    // test functions instead of letting each one fail on an empty tenant id.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_persons_cubit"));
        stack = std::make_unique<ServiceStack>();
        sandbox().reset();
        const QStringList tenants = sandbox().demoTenants();
        north = tenants.value(0);
        south = tenants.value(1);
        QVERIFY(!north.isEmpty());
    }

    // The order matters: signing in comes after the reset so that the session belongs to the fresh
    // sandbox, and the journal is cleared last so that nothing sent while signing in is counted.
    // Tests leave their faults in place, so the next test depends on this reset to start without
    // them.
    void init()
    {
        sandbox().reset();
        stack->signIn();
        sandbox().clearJournal();
    }

    // Follows one full load: the tenant list is fetched first, its first entry becomes the working
    // tenant, and then the units and the persons are asked for under that tenant.
    void loadTakesTheFirstTenant()
    {
        LogCapture log;
        auto cubit = makePersons();
        StateRecorder recorder(*cubit);
        run(cubit->getDataFromApi());
        QCOMPARE(recorder.kinds(QStringLiteral("Persons")), (QStringList{"PersonsLoading", "PersonsLoaded"}));

        const PersonsLoaded &loaded = *cubit->as<PersonsLoaded>();
        QStringList expected;
        for (const json::Object &p : records(QStringLiteral("persons"), north))
            expected << field(p, "Id");
        QCOMPARE(personIds(loaded.persons), expected);
        QCOMPARE(int(loaded.orgUnits.size()), records(QStringLiteral("orgunits"), north).size());
        // The units are kept as the flat list the service gives, one entry for each record, with
        // no children filled in.
        for (const OrgUnit &u : loaded.orgUnits)
            QVERIFY(u.children().empty());
        QCOMPARE(cubit->tenant()->id(), north);
        QVERIFY(log.developerLines().contains(QStringLiteral("Tenant: ") + north));

        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("core"));
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].target, QStringLiteral("/Tenants"));
        // No tenant is known yet when the tenant list is requested, so this request goes without
        // the header that the other two carry.
        QVERIFY(sent[0].headerValues(QStringLiteral("x-tenant")).isEmpty());
        // The units and the persons are requested side by side, so their order is not fixed and
        // sets are compared. Together with the total of three requests this shows that each path
        // was asked for exactly once.
        QCOMPARE(QSet<QString>({sent[1].target, sent[2].target}), QSet<QString>({"/OrgUnits", "/Persons"}));
        for (int i = 1; i < 3; ++i)
            QCOMPARE(sent[i].headerValues(QStringLiteral("x-tenant")), QStringList{north});
        QCOMPARE(cubit->phase(), QStringLiteral("loaded"));
        QCOMPARE(cubit->personsForQml().size(), qsizetype(loaded.persons.size()));
    }

    void failedLoads_data()
    {
        QTest::addColumn<QString>("path");
        // Counts the core requests that follow /Tenants: 2 means three in total, because a failure
        // of one request in the pair does not stop the other from being sent.
        QTest::addColumn<int>("sentAfterTenants");
        // The tenant list turns its failure into an empty list: nothing tenant-scoped is sent.
        QTest::newRow("tenants") << "/Tenants" << 0;
        QTest::newRow("persons") << "/Persons" << 2;
        QTest::newRow("units") << "/OrgUnits" << 2;
    }

    // Whichever request fails, the load ends in PersonsError and leaves an "Error " line in the
    // log. That holds for the tenant list too, although its failure reaches the holder as an empty
    // list.
    void failedLoads()
    {
        QFETCH(QString, path);
        QFETCH(int, sentAfterTenants);
        fault(QStringLiteral("GET"), path, 500);
        LogCapture log;
        auto cubit = makePersons();
        StateRecorder recorder(*cubit);
        run(cubit->getDataFromApi());
        QCOMPARE(recorder.kinds(QStringLiteral("Persons")), (QStringList{"PersonsLoading", "PersonsError"}));
        // The result of the wait is not used: if the time runs out, the exact comparison below
        // reports the count that was reached.
        QCOMPARE(cubit->phase(), QStringLiteral("error"));
        // The second request of the pair may still be on its way when the first one fails.
        vtl::test::waitFor([&] { return sandbox().journal(QStringLiteral("core")).size() >= 1 + sentAfterTenants; }, 2000);
        QCOMPARE(sandbox().journal(QStringLiteral("core")).size(), 1 + sentAfterTenants);
        QVERIFY(!log.linesContaining(QStringLiteral("Error ")).isEmpty());
    }

    void filterSendsTheChosenUnits_data()
    {
        QTest::addColumn<QStringList>("unitNames");
        QTest::newRow("no unit") << QStringList{};
        QTest::newRow("two units in the order chosen") << QStringList{"Operations", "East Drivers"};
    }

    // Builds the query the way the filter does, sends it through the holder, and works out the
    // expected persons from the sandbox's own records. The units must come through unchanged,
    // since only the persons are fetched again.
    void filterSendsTheChosenUnits()
    {
        QFETCH(QStringList, unitNames);
        auto cubit = loadedPersons();
        // A copy, because filtering replaces the state this list is read from.
        const std::vector<OrgUnit> units = cubit->as<PersonsLoaded>()->orgUnits;
        QList<Filter> chosen;
        for (const QString &name : unitNames) {
            const OrgUnit u = unitNamed(*cubit, name);
            chosen << Filter{name, u.id(), QStringLiteral("OrgUnitId"), true};
        }
        const QString query = generateFiltersString(chosen);
        StateRecorder recorder(*cubit);
        run(cubit->filterPersonsByOrgUnits(query));
        QCOMPARE(recorder.kinds(QStringLiteral("Persons")), (QStringList{"PersonsLoading", "PersonsLoaded"}));

        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("core"));
        // One request is enough: the tenant and the units are already known from the first load.
        QCOMPARE(sent.size(), 1);
        // The operator (=) travels percent-encoded, and each filter ends in '&', the last one
        // included. Units with ids a and b give
        // /Persons?Filter=OrgUnitId%28%3D%29a&Filter=OrgUnitId%28%3D%29b& while an empty choice
        // leaves just /Persons? with nothing after it.
        QString expectedTarget = QStringLiteral("/Persons?");
        for (const Filter &f : chosen)
            expectedTarget += QStringLiteral("Filter=OrgUnitId%28%3D%29") + f.value.toString() + u'&';
        QCOMPARE(sent[0].target, expectedTarget);
        QCOMPARE(sent[0].headerValues(QStringLiteral("x-tenant")), QStringList{north});

        QStringList expected;
        for (const json::Object &p : records(QStringLiteral("persons"), north)) {
            // With no unit chosen everyone is kept; otherwise a person is kept when any one of the
            // chosen units matches, so several filters on the same field widen the result.
            bool keep = chosen.isEmpty();
            for (const Filter &f : chosen)
                keep |= field(p, "OrgUnitId") == f.value.toString();
            if (keep)
                expected << field(p, "Id");
        }
        QCOMPARE(personIds(cubit->as<PersonsLoaded>()->persons), expected);
        QCOMPARE(cubit->as<PersonsLoaded>()->orgUnits, units);
    }

    // A successful create is one POST followed by a complete load that starts again from the
    // tenant list. The new person therefore appears in the list because the service returned it,
    // not because the holder added it.
    void createSendsTheDialogBodyAndReloads()
    {
        auto cubit = loadedPersons();
        // A unit without a name goes as the empty text.
        const OrgUnit real = unitNamed(*cubit, QStringLiteral("Operations"));
        // Same id and tenant as the real unit but no name, which must reach the body as "" and not
        // as null or a missing key.
        const OrgUnit unnamed(real.id(), std::nullopt, real.tenantId());
        StateRecorder recorder(*cubit);
        QVERIFY(run(cubit->createPerson(QStringLiteral("ada@x.test"), QStringLiteral("Ada"), QStringLiteral("Lovelace"), unnamed)));
        QCOMPARE(recorder.kinds(QStringLiteral("Persons")), (QStringList{"PersonsLoading", "PersonsLoaded"}));

        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("core"));
        QCOMPARE(sent[0].method, QStringLiteral("POST"));
        QCOMPARE(sent[0].target, QStringLiteral("/Persons"));
        QCOMPARE(sent[0].headerValues(QStringLiteral("x-tenant")), QStringList{north});
        const json::Object body{{"FirstName", "Ada"}, {"LastName", "Lovelace"}, {"Email", "ada@x.test"},
                                {"OrgUnitId", real.id()}, {"OrgUnitName", ""}, {"TenantId", north}};
        // The written text is compared, so the order of the keys counts as well as their values.
        QCOMPARE(sent[0].body, json::write(body));
        QCOMPARE(requestLines(sent.mid(1)).first(), QStringLiteral("GET /Tenants"));
        bool listed = false;
        // The body sent no id, so the new person can be recognised only by the name.
        for (const Person &p : cubit->as<PersonsLoaded>()->persons)
            listed |= p.firstName() == QStringLiteral("Ada");
        QVERIFY(listed);
    }

    // The holder does not check the fields itself: null strings are written as "" and the request
    // goes out, leaving any refusal to the service.
    void emptyFieldsAreStillSent()
    {
        auto cubit = loadedPersons();
        const OrgUnit unit = cubit->as<PersonsLoaded>()->orgUnits.front();
        QVERIFY(run(cubit->createPerson(QString(), QString(), QString(), unit)));
        const JournalEntry post = sandbox().journal(QStringLiteral("core")).first();
        QCOMPARE(post.method, QStringLiteral("POST"));
        QVERIFY(post.body.startsWith(R"({"FirstName":"","LastName":"","Email":"",)"));
    }

    // The query of the last filter is remembered, so the load after a create asks for the same
    // selection instead of the whole list.
    void reloadAfterCreateKeepsTheFilter()
    {
        auto cubit = loadedPersons();
        const OrgUnit unit = unitNamed(*cubit, QStringLiteral("Operations"));
        const QString query = generateFiltersString(QList<Filter>{{"Operations", unit.id(), "OrgUnitId", true}});
        run(cubit->filterPersonsByOrgUnits(query));
        // The filter call has just sent the very GET that is looked for below; without clearing,
        // the check would pass even if the reload had dropped the filter.
        sandbox().clearJournal();
        QVERIFY(run(cubit->createPerson(QStringLiteral("x@y.test"), QStringLiteral("Xena"), QStringLiteral("Y"), unit)));
        QVERIFY(
            sandbox().requestLines(QStringLiteral("core")).contains(QStringLiteral("GET /Persons?") + query));
        for (const Person &p : cubit->as<PersonsLoaded>()->persons)
            QCOMPARE(p.orgUnitId(), unit.id());
    }

    // Create, update and import need a loaded list. In the initial state, and for create also
    // during a load, they answer at once with false, or with ran unset, and send nothing.
    void changesWhileNotLoadedSendNothing()
    {
        auto cubit = makePersons();
        const OrgUnit unit(QStringLiteral("u"), QStringLiteral("U"), north);
        QVERIFY(!run(cubit->createPerson(QStringLiteral("a@b.test"), QStringLiteral("A"), QStringLiteral("B"), unit)));
        QVERIFY(!run(cubit->updatePerson(QStringLiteral("a@b.test"), QStringLiteral("A"), QStringLiteral("B"), unit,
                                         Person(Person::Fields{.id = QStringLiteral("p")}))));
        const PersonsImportResult result = run(cubit->importPersons({json::Object{{"FirstName", "A"}}}));
        // The ran flag tells an import that was turned away from one that ran and created nobody.
        QVERIFY(!result.ran);
        // While a load runs, too.
        sandbox().addFault(json::Object{{"listener", "core"}, {"path", "/Tenants"}, {"delay_ms", 300}});
        // Starts the load without waiting for it. The delayed tenant answer keeps the holder in
        // PersonsLoading long enough for the create below to meet it.
        cubit->startLoad();
        QVERIFY(cubit->is<PersonsLoading>());
        QVERIFY(!run(cubit->createPerson(QStringLiteral("a@b.test"), QStringLiteral("A"), QStringLiteral("B"), unit)));
        QVERIFY(vtl::test::waitFor([&] { return cubit->is<PersonsLoaded>(); }));
        // The journal covers the whole test, so a POST or PUT from any of the attempts above would
        // show up here.
        for (const JournalEntry &e : sandbox().journal(QStringLiteral("core")))
            QCOMPARE(e.method, QStringLiteral("GET"));
    }

    // Uses create() and update(), which return the error text along with the outcome, where
    // createPerson() and updatePerson() give only true or false. After a refusal the list stays on
    // show: no state is published, not even a loading one, and nothing is fetched again.
    void refusedChangesKeepTheState()
    {
        auto cubit = loadedPersons();
        // A copy, so that it can be compared with the holder's state after both refusals.
        const PersonsLoaded before = *cubit->as<PersonsLoaded>();
        const Person person = before.persons.front();
        const OrgUnit unit = before.orgUnits.front();
        // A validation answer as problem details. The message under "errors" has to reach the
        // caller's errorText, not just the general title.
        const json::Object problem{{"json", json::Object{{"title", "One or more validation errors occurred."},
                                                         {"status", 400},
                                                         {"errors", json::Object{{"Email", json::Array{"The Email field is not a valid e-mail address."}}}}}},
                                   {"content_type", "application/problem+json"}};
        fault(QStringLiteral("POST"), QStringLiteral("/Persons"), 400, problem);
        // The path ends before the id, as the fault has to catch the request for whichever person
        // is updated.
        fault(QStringLiteral("PUT"), QStringLiteral("/Persons/"), 400, problem);
        StateRecorder recorder(*cubit);

        const holders::ChangeOutcome created =
            run(cubit->create(QStringLiteral("bad"), QStringLiteral("A"), QStringLiteral("B"), unit));
        QVERIFY(!created.ok);
        QVERIFY2(created.errorText.contains(QStringLiteral("not a valid e-mail")), qPrintable(created.errorText));
        const holders::ChangeOutcome updated =
            run(cubit->update(QStringLiteral("bad"), QStringLiteral("A"), QStringLiteral("B"), unit, person));
        QVERIFY(!updated.ok);
        QVERIFY(!updated.errorText.isEmpty());
        QVERIFY(recorder.empty());
        QCOMPARE(*cubit->as<PersonsLoaded>(), before);
        QCOMPARE(sandbox().requestLines(QStringLiteral("core")),
                 (QStringList{"POST /Persons", "PUT /Persons/" + person.id()}));
    }

    // Unlike a create, an update fetches nothing again: one PUT goes out and the row is replaced
    // in the list at the same position. The holder passes through PersonsInitial before it
    // publishes the changed list.
    void updateChangesTheRowInPlace()
    {
        auto cubit = loadedPersons();
        const PersonsLoaded before = *cubit->as<PersonsLoaded>();
        // The row after this one is compared too, so the demo list needs at least five persons.
        const int index = 3;
        // A person of another tenant keeps its own tenant in the body; the header is the working one.
        const Person person(Person::Fields{.id = before.persons[index].id(),
                                           .firstName = before.persons[index].firstName(),
                                           .orgUnitId = before.persons[index].orgUnitId(),
                                           .tenantId = south});
        const OrgUnit unit = unitNamed(*cubit, QStringLiteral("Administration"));
        // Rebuilt from id, name and tenant alone, so that the comparison with the row's dropdown
        // value further down involves just these three.
        const OrgUnit chosen(unit.id(), unit.name(), unit.tenantId());
        StateRecorder recorder(*cubit);
        QVERIFY(run(cubit->updatePerson(QStringLiteral("grace@x.test"), QStringLiteral("Grace"), QStringLiteral("Hopper"),
                                        chosen, person)));
        QCOMPARE(recorder.kinds(QStringLiteral("Persons")), (QStringList{"PersonsInitial", "PersonsLoaded"}));

        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("core"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].target, QStringLiteral("/Persons/") + person.id());
        QCOMPARE(sent[0].headerValues(QStringLiteral("x-tenant")), QStringList{north});
        const json::Object body{{"Id", person.id()}, {"FirstName", "Grace"}, {"LastName", "Hopper"},
                                {"Email", "grace@x.test"}, {"OrgUnitId", unit.id()}, {"OrgUnitName", "Administration"},
                                {"TenantId", south}};
        QCOMPARE(sent[0].body, json::write(body));

        const PersonsLoaded &after = *cubit->as<PersonsLoaded>();
        QCOMPARE(after.persons.size(), before.persons.size());
        QCOMPARE(after.persons[index].firstName(), QStringLiteral("Grace"));
        QCOMPARE(after.persons[index].orgUnitName(), QStringLiteral("Administration"));
        QCOMPARE(after.persons[index].orgUnitDropdownValue(), chosen);
        // The neighbouring row must be untouched, which shows that only the edited person was
        // replaced.
        QCOMPARE(after.persons[index + 1], before.persons[index + 1]);
    }

    // A null email or last name from the service has to be readable as empty text in the QML map,
    // and such a person must still be editable.
    void personWithoutEmailReadsAndEdits()
    {
        auto cubit = loadedPersons();
        const OrgUnit unit = cubit->as<PersonsLoaded>()->orgUnits.front();
        // Posted through the repository because the holder's own create writes empty text, so it
        // could not produce the nulls needed here.
        run(repos().persons().postPerson(json::Object{{"FirstName", "Nomail"}, {"LastName", nullptr}, {"Email", nullptr},
                                                      {"OrgUnitId", unit.id()}, {"TenantId", north}},
                                         north));
        run(cubit->getDataFromApi());
        QVariantMap shown;
        for (const QVariant &p : cubit->personsForQml())
            if (p.toMap().value("firstName") == QStringLiteral("Nomail"))
                shown = p.toMap();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.value("email").toString(), QString());
        QCOMPARE(shown.value("lastName").toString(), QString());

        // This entry point takes the ids of the unit and the person as plain text, and the holder
        // finds the objects in its loaded list.
        const ChangeAnswer saved = answerOf(cubit->startUpdate(QStringLiteral("now@x.test"), QStringLiteral("Nomail"),
                                                               QString(), unit.id(), shown.value("id").toString()));
        QVERIFY(saved.finished);
        QVERIFY(saved.ok);
        // Reads the sandbox's stored record, so the new address is known to have reached the
        // service and not only the holder's list.
        for (const json::Object &p : records(QStringLiteral("persons"), north))
            if (field(p, "Id") == shown.value("id").toString())
                QCOMPARE(field(p, "Email"), QStringLiteral("now@x.test"));
    }

    // In an imported row the OrgUnitId column holds the name of a unit, which is looked up
    // regardless of case and replaced by the id. Of the four rows, "operations", "WEST PLANNING"
    // and "West Planning" are found and "Nowhere" is not, so three persons are created and one row
    // is skipped.
    void importResolvesUnitsAndSkipsUnknownOnes()
    {
        auto cubit = loadedPersons();
        const OrgUnit operations = unitNamed(*cubit, QStringLiteral("Operations"));
        const OrgUnit planning = unitNamed(*cubit, QStringLiteral("West Planning"));
        std::vector<json::Object> rows{
            {{"FirstName", "Ann"}, {"LastName", "One"}, {"Email", "ann@x.test"}, {"OrgUnitId", "operations"}},
            {{"FirstName", "Bob"}, {"LastName", "Two"}, {"Email", "bob@x.test"}, {"OrgUnitId", "Nowhere"}},
            {{"FirstName", "Cid"}, {"LastName", "Three"}, {"Email", "cid@x.test"}, {"OrgUnitId", "WEST PLANNING"}},
            {{"FirstName", "Dee"}, {"LastName", "Four"}, {"Email", "dee@x.test"}, {"OrgUnitId", "West Planning"}},
        };
        StateRecorder recorder(*cubit);
        const PersonsImportResult result = run(cubit->importPersons(rows));
        QVERIFY(result.ran);
        QCOMPARE(result.created, 3);
        QCOMPARE(int(result.skipped.size()), 1);
        // The index is the row's position in the input counted from zero, so it points at Bob.
        QCOMPARE(result.skipped[0].index, 1);
        QVERIFY(result.skipped[0].reason.contains(QStringLiteral("Nowhere")));
        QCOMPARE(recorder.kinds(QStringLiteral("Persons")), (QStringList{"PersonsLoading", "PersonsLoaded"}));

        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("core"));
        QStringList posted;
        for (const JournalEntry &e : sent)
            if (e.method == QLatin1String("POST"))
                posted << QString::fromUtf8(e.body);
        // The skipped row is left out before anything is sent, so posted[1] is Cid, the third row,
        // and not Bob.
        QCOMPARE(posted.size(), 3);
        // The unit's id takes the place of the name within the row's own columns, and the tenant
        // and the unit's name are appended after them. The name is written as the unit spells it,
        // "Operations", not as the sheet did.
        QCOMPARE(posted[0].toUtf8(), json::write(json::Object{{"FirstName", "Ann"}, {"LastName", "One"}, {"Email", "ann@x.test"},
                                                              {"OrgUnitId", operations.id()}, {"TenantId", north},
                                                              {"OrgUnitName", "Operations"}}));
        QVERIFY(posted[1].contains(planning.id()));
        QVERIFY(posted[1].contains(QStringLiteral("\"OrgUnitName\":\"West Planning\"")));
        // Reloaded at the end (the persons and the units load side by side, in either order).
        const QStringList all = requestLines(sent);
        // Only a persons request after the last POST proves a reload at the end; one sent between
        // two rows would not count.
        const qsizetype lastPost = all.lastIndexOf(QRegularExpression(QStringLiteral("^POST ")));
        QVERIFY(all.mid(lastPost + 1).indexOf(QRegularExpression(QStringLiteral("^GET /Persons"))) >= 0);
    }

    // A refusal by the service is treated like an unknown unit: the row is reported as skipped
    // with a reason and the import goes on. Two requests are sent, one person is created, and the
    // holder still ends in PersonsLoaded.
    void importSkipsARefusedRecord()
    {
        auto cubit = loadedPersons();
        // The service refuses the first record; the second is still sent.
        fault(QStringLiteral("POST"), QStringLiteral("/Persons"), 500, {{"times", 1}});
        std::vector<json::Object> rows{
            {{"FirstName", "Ann"}, {"LastName", "One"}, {"Email", "ann@x.test"}, {"OrgUnitId", "Operations"}},
            {{"FirstName", "Bob"}, {"LastName", "Two"}, {"Email", "bob@x.test"}, {"OrgUnitId", "Operations"}},
        };
        // The import started this way takes a list of maps, so the rows are converted. QVariantMap
        // sorts its keys, which puts Email ahead of FirstName and loses the column order.
        QVariantList asMaps;
        for (const json::Object &r : rows) {
            QVariantMap m;
            for (const auto &[k, v] : r)
                m.insert(k, v.toString());
            asMaps << m;
        }
        const ChangeAnswer imported = answerOf(cubit->startImport(asMaps));
        QVERIFY(imported.finished);
        QCOMPARE(imported.created, 1);
        const QVariantList skipped = imported.skipped;
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(skipped[0].toMap().value("index").toInt(), 0);
        QVERIFY(!skipped[0].toMap().value("reason").toString().isEmpty());
        int posts = 0;
        for (const JournalEntry &e : sandbox().journal(QStringLiteral("core")))
            if (e.method == QLatin1String("POST")) {
                ++posts;
                // The map's keys come sorted; the body keeps the sheet's column order.
                QVERIFY(e.body.startsWith(R"({"FirstName":)"));
            }
        QCOMPARE(posts, 2);
        QVERIFY(cubit->is<PersonsLoaded>());
    }

    // The load asks for the units and the persons at once: the answer that comes after the holder
    // went may be either of them.
    void holderGoneMidLoadDropsTheAnswer_data()
    {
        QTest::addColumn<QString>("late");
        QTest::newRow("persons") << QStringLiteral("/Persons");
        QTest::newRow("units") << QStringLiteral("/OrgUnits");
    }

    // There is no check after the holder is destroyed: the test passes if the late answer does no
    // harm when it arrives.
    void holderGoneMidLoadDropsTheAnswer()
    {
        QFETCH(QString, late);
        sandbox().addFault(json::Object{{"listener", "core"}, {"path", late}, {"delay_ms", 300}});
        auto cubit = makePersons();
        cubit->startLoad();
        // Three entries mean that the tenant list and both requests of the pair have reached the
        // sandbox, so the holder goes while one answer is still being held back.
        QVERIFY(vtl::test::waitFor([&] { return sandbox().journal(QStringLiteral("core")).size() >= 3; }));
        cubit.reset();
        // Waits well past the 300 ms delay with the event loop running, so the late answer is
        // delivered within this test and not during the next one.
        QTest::qWait(600);
    }

    void dialogGoneMidSaveIsNotTold()
    {
        // A dialog that goes drops its request: it is not told, the holder carries on and its
        // list follows the change.
        auto cubit = loadedPersons();
        sandbox().addFault(json::Object{{"listener", "core"}, {"method", "POST"}, {"path", "/Persons"}, {"delay_ms", 300}});
        const QString unitId = cubit->as<PersonsLoaded>()->orgUnits.front().id();
        {
            // The request object belongs to the caller. Leaving this block destroys it before the
            // event loop runs again, while the POST is still unanswered.
            const std::unique_ptr<ChangeRequest> dropped(
                cubit->startCreate(QStringLiteral("late@x.test"), QStringLiteral("Late"), QStringLiteral("L"), unitId));
            // The return inside QFAIL leaves only the lambda, but the failure is recorded for the
            // test all the same.
            connect(dropped.get(), &ChangeRequest::finished, this, [] { QFAIL("a dropped request was told"); });
        }
        // With the request gone, the growing list is the only sign that the save went through and
        // was followed by a reload.
        QVERIFY(vtl::test::waitFor([&] { return cubit->is<PersonsLoaded>() && cubit->personsForQml().size() > 24; }));
    }

    // Teams are loaded strictly one after the other, tenants and then teams, so here the order of
    // the requests can be compared directly. Unlike the persons load, this one writes no "Tenant:
    // " line to the log.
    void teamsLoadOfTheWorkingTenant()
    {
        LogCapture log;
        TeamsCubit cubit(repos().teams(), repos().tenants());
        StateRecorder recorder(cubit);
        run(cubit.getDataFromApi());
        QCOMPARE(recorder.kinds(QStringLiteral("Teams")), (QStringList{"TeamsLoading", "TeamsLoaded"}));
        QCOMPARE(int(cubit.as<TeamsLoaded>()->teams().size()), records(QStringLiteral("teams"), north).size());
        QCOMPARE(cubit.teamsForQml().size(), records(QStringLiteral("teams"), north).size());
        const QList<JournalEntry> sent = sandbox().journal(QStringLiteral("core"));
        QCOMPARE(requestLines(sent), (QStringList{"GET /Tenants", "GET /Teams"}));
        QCOMPARE(sent[1].headerValues(QStringLiteral("x-tenant")), QStringList{north});
        QVERIFY(log.developerLines().filter(QStringLiteral("Tenant: ")).isEmpty());

        // Every load is a new list, published even when it reads the same.
        recorder.clear();
        run(cubit.getDataFromApi());
        QCOMPARE(recorder.kinds(QStringLiteral("Teams")), (QStringList{"TeamsLoading", "TeamsLoaded"}));
    }

    // Without a tenant the teams are not asked for and the load ends in TeamsError. No "Error "
    // line is logged, whereas a persons load that fails at the same request does write one.
    void teamsWithoutTenantEndInError()
    {
        fault(QStringLiteral("GET"), QStringLiteral("/Tenants"), 503);
        LogCapture log;
        TeamsCubit cubit(repos().teams(), repos().tenants());
        StateRecorder recorder(cubit);
        run(cubit.getDataFromApi());
        QCOMPARE(recorder.kinds(QStringLiteral("Teams")), (QStringList{"TeamsLoading", "TeamsError"}));
        QCOMPARE(sandbox().requestLines(QStringLiteral("core")), QStringList{"GET /Tenants"});
        QVERIFY(log.linesContaining(QStringLiteral("Error ")).isEmpty());
    }

    // updateIsExpanded() leaves the flag false and publishes nothing. Only copyWith() yields a
    // different state, and it works on a copy: fields named in the call are replaced, the others
    // are carried over, and the holder itself is not touched.
    void dropdownListNeverChanges()
    {
        OrgUnitsDropdownListCubit cubit;
        QSignalSpy changed(&cubit, &CubitBase::stateChanged);
        cubit.updateIsExpanded();
        QCOMPARE(changed.size(), 0);
        QVERIFY(!cubit.isExpanded());
        // The state is held as a variant, and the list's state is its first alternative.
        const OrgUnitsDropdownListState s = std::get<0>(cubit.state());
        QCOMPARE(s, OrgUnitsDropdownListState{});
        const OrgUnit unit(QStringLiteral("u"), QStringLiteral("U"), north);
        QCOMPARE(s.copyWith({.selectedOrgUnit = unit}).selectedOrgUnit, unit);
        QCOMPARE(s.copyWith({.isExpanded = true}).availableOrgUnits, s.availableOrgUnits);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class because a Q_OBJECT class defined in a .cpp file gets its generated code
// that way.
QTEST_GUILESS_MAIN(TestPersonsCubit)
#include "tst_persons_cubit.moc"
