// The hierarchy state holder against the sandbox: the trees of every tenant, selection, search,
// and each change with what went over the wire (body and "x-tenant"), its reload and its failures.

#include "change_answer.h"
#include "sandbox.h"
#include "service_stack.h"
#include "state_recorder.h"
#include "test_support.h"

#include "net/api_calls.h"
#include "repositories/org_units_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/hierarchy_cubit/hierarchy_cubit.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

using namespace vtl::test;

namespace {

using Recorder = StateRecorder<HierarchyCubit>;

// The two markers keep a missing node and a missing name apart from a name that is present but
// empty, so a failed comparison shows which case it was. A unit that stands directly under a
// tenant has no parent node, and its parent therefore reads as "<null>".
QString nameOf(const NodeItem::Ptr &node)
{
    return node ? node->name().value_or(QStringLiteral("<none>")) : QStringLiteral("<null>");
}

// "Tenant: unit, unit" per branch of a map.
QStringList outline(const HierarchyMapPtr &map)
{
    // Only the top-level units of a branch are listed, in map order, so a comparison with the
    // result checks order as well as content. A tenant without units gives its name, a colon and a
    // space. The map must not be null.
    QStringList out;
    for (const HierarchyBranch &branch : *map) {
        QStringList units;
        for (const NodeItem::Ptr &unit : branch.units)
            units << nameOf(unit);
        out << nameOf(branch.tenant) + QStringLiteral(": ") + units.join(QStringLiteral(", "));
    }
    return out;
}

// Direct children only, in their stored order. A null node and a node without a child list both
// give an empty list, so an empty result alone does not prove that the node was found.
QStringList childNames(const NodeItem::Ptr &node)
{
    QStringList out;
    if (node && node->children()) {
        for (const NodeItem::Ptr &child : *node->children())
            out << nameOf(child);
    }
    return out;
}

// The first unit node of that name under the branch of that tenant name, depth first.
NodeItem::Ptr findUnit(const HierarchyMapPtr &map, const QString &tenant, const QString &name)
{
    // The lambda calls itself, which needs a named std::function captured by reference. The
    // spelled-out return type is needed too: one path returns a node and another nullptr, which
    // type deduction would not reconcile.
    std::function<NodeItem::Ptr(const NodeItem::Ptr &)> walk = [&](const NodeItem::Ptr &node) -> NodeItem::Ptr {
        // The name is optional, and an absent one equals no string, so nameless nodes are passed
        // over here. Tests look those up by id through unitNode() instead.
        if (node->name() == name)
            return node;
        if (node->children()) {
            for (const NodeItem::Ptr &child : *node->children())
                if (NodeItem::Ptr hit = walk(child))
                    return hit;
        }
        return nullptr;
    };
    // Both standard tenants hold units of the same names, which is why the tenant name is part of
    // the search. For "Vantrel Logistics South" and "Operations East" the North branch is skipped,
    // then the walk goes from "Operations" down to its child "Operations East".
    for (const HierarchyBranch &branch : *map) {
        if (branch.tenant->name() != tenant)
            continue;
        for (const NodeItem::Ptr &unit : branch.units)
            if (NodeItem::Ptr hit = walk(unit))
                return hit;
    }
    return nullptr;
}

// Meant for unit nodes only: std::get throws std::bad_variant_access when the node holds something
// other than an OrgUnit, such as a tenant.
QString tenantOf(const NodeItem::Ptr &unit)
{
    return std::get<OrgUnit>(unit->value()).tenantId();
}

} // namespace

// One service stack serves the whole class, while Qt Test runs init() before each test function
// and each data row to restore the data. A test then makes its own holder, drives it with run(),
// and compares three things: the states seen by a Recorder, the current state, and the requests in
// the sandbox journal.
class TestHierarchyCubit : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceStack> stack;
    // Both accessors dereference the stack, so they may be used only once initTestCase() has
    // created it.
    Sandbox &sandbox() const { return stack->sandbox(); }
    RepositoryProvider &repos() const { return stack->repos(); }
    // Tenant ids of the default data set, read again by init() before every test. A test that
    // switches to another data set must not count on them.
    QString north, south;

    // Each call builds a separate holder on the shared repositories, so a test can destroy its
    // holder in the middle of a request while the stack stays usable.
    std::unique_ptr<HierarchyCubit> makeCubit()
    {
        return std::make_unique<HierarchyCubit>(repos().orgUnits(), repos().tenants());
    }

    // A holder with its first load done.
    std::unique_ptr<HierarchyCubit> loadedCubit()
    {
        auto cubit = makeCubit();
        run(cubit->getDataFromApi());
        // A warning stands in for QVERIFY here, because that macro leaves the function with a
        // plain return, which a function returning a pointer does not allow. The test's own checks
        // then fail, with this line as the hint.
        if (!cubit->is<HierarchyLoaded>())
            qWarning("the first load ended in %s", qPrintable(cubit->stateName()));
        // Without this, the GET requests of the first load would count among those that a test
        // expects from its own change or reload.
        sandbox().clearJournal();
        return cubit;
    }

    // In any other state this gives a shared, default-built HierarchyLoaded instead of
    // dereferencing a null state pointer; its own pointers may still be empty. Tests call it again
    // after a change rather than hold on to the reference, since it describes the state at the
    // time of the call.
    static const HierarchyLoaded &loaded(const HierarchyCubit &cubit)
    {
        static const HierarchyLoaded none;
        const HierarchyLoaded *state = cubit.as<HierarchyLoaded>();
        return state ? *state : none;
    }

    // The path is matched as a substring: "/OrgUnits" also fits "/OrgUnits/tree", and only the
    // method keeps a POST that creates a unit apart from the GET of a tree. Other listeners than
    // "core" are left out.
    QList<JournalEntry> requests(const QString &method, const QString &pathPart)
    {
        QList<JournalEntry> out;
        for (const JournalEntry &e : sandbox().journal(QStringLiteral("core")))
            if (e.method == method && e.target.contains(pathPart))
                out << e;
        return out;
    }

    // `times` is the number of requests the fault applies to. A load asks for one tree per tenant,
    // so delaying a whole load of the two standard tenants takes 2. For example, status 0, a null
    // body, times 2 and delay 600 send only listener, method, path, times and delay_ms, which
    // leaves the normal answers in place but late.
    void addFault(const QString &method, const QString &path, int status, const json::Value &body = {},
                  int times = 1, int delayMs = 0)
    {
        // Status 0: the normal answer, only later.
        json::Object fault{{QStringLiteral("listener"), QStringLiteral("core")},
                           {QStringLiteral("method"), method},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("times"), times}};
        if (status > 0)
            fault.insert(QStringLiteral("status"), status);
        if (!body.isNull())
            fault.insert(QStringLiteral("json"), body);
        if (delayMs > 0)
            fault.insert(QStringLiteral("delay_ms"), delayMs);
        sandbox().addFault(fault);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("tst_hierarchy_cubit"));
        stack = std::make_unique<ServiceStack>();
    }

    // The order matters. The reset comes first, then the sign-in that the tenant request relies
    // on, and the journal is cleared last so that this GET of "/Tenants" is not counted by a test
    // that expects exactly one. If the size check fails, init() returns before indexing the list,
    // and Qt Test skips the test function.
    void init()
    {
        sandbox().reset();
        stack->signIn();
        const std::vector<Tenant> tenants = run(repos().tenants().getTenants());
        QCOMPARE(tenants.size(), size_t(2));
        north = tenants[0].id();
        south = tenants[1].id();
        sandbox().clearJournal();
    }

    void loadsTheTreesOfEveryTenant()
    {
        auto cubit = makeCubit();
        QCOMPARE(cubit->stateName(), QStringLiteral("HierarchyInitial"));
        // Attached after the initial state is in place, so the recorded kinds begin with the first
        // change and "Initial" is not among them.
        Recorder recorder(*cubit);
        run(cubit->getDataFromApi());

        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loaded"}));
        const HierarchyLoaded &state = loaded(*cubit);
        QCOMPARE(outline(state.hierarchy),
                 (QStringList{"Vantrel Logistics North: Operations, Administration",
                              "Vantrel Logistics South: Operations, Administration"}));
        QCOMPARE(state.selectedTenant->id(), north);
        QVERIFY(!state.selectedNode);
        // Units only, tenants not counted. Each tenant has 2 top-level units, each of these has an
        // East and a West unit, and each of those has 2 more: 2 + 4 + 8 = 14 per tenant, 28 for
        // both.
        QCOMPARE(state.numberOfNodes, 28);
        QCOMPARE(cubit->tenants()->size(), size_t(2));

        // Nodes link the whole tree: parents and children, in answer order.
        const NodeItem::Ptr east = findUnit(state.hierarchy, "Vantrel Logistics South", "Operations East");
        QVERIFY(east);
        QCOMPARE(childNames(east), (QStringList{"East Drivers", "East Workshop"}));
        QCOMPARE(nameOf(east->parent()), QStringLiteral("Operations"));
        QCOMPARE(tenantOf(east), south);

        // The tenant list goes without "x-tenant"; each tree with its own tenant.
        const QList<JournalEntry> tenantRequests = requests("GET", "/Tenants");
        QCOMPARE(tenantRequests.size(), 1);
        QVERIFY(tenantRequests[0].headerValues("x-tenant").isEmpty());
        QStringList treeTenants;
        for (const JournalEntry &e : requests("GET", "/OrgUnits/tree"))
            treeTenants << e.header("x-tenant");
        // Both lists are sorted because the check is about which tenants were asked for, once
        // each, and not about the order in which their tree requests arrived.
        treeTenants.sort();
        QStringList expected{north, south};
        expected.sort();
        QCOMPARE(treeTenants, expected);

        // The view's rows: root, the tenants, every unit.
        QCOMPARE(cubit->treeModel()->nodeCount(), 2 + 28);
    }

    void tenantWithoutUnitsAndManyUnits()
    {
        // init() has already prepared the default data, so this second reset replaces it with the
        // larger set, and the sign-in has to be repeated against the new data.
        sandbox().reset(QStringLiteral("hierarchy"));
        stack->signIn();
        auto cubit = makeCubit();
        run(cubit->getDataFromApi());
        const HierarchyLoaded &state = loaded(*cubit);
        QCOMPARE(state.hierarchy->size(), size_t(7));
        QCOMPARE(nameOf(state.hierarchy->back().tenant), QStringLiteral("Vantrel Startup"));
        // A tenant without any unit still keeps its branch after a load. In a search result, by
        // contrast, a branch without a hit is dropped.
        QVERIFY(state.hierarchy->back().units.empty());
        QCOMPARE(nameOf(state.selectedTenant), QStringLiteral("Vantrel Logistics North"));
        QCOMPARE(state.numberOfNodes, 4468);
        QCOMPARE(cubit->treeModel()->nodeCount(), 7 + 4468);

        // A search runs over every tenant.
        run(cubit->searchItems(QStringLiteral("Berlin Depot A")));
        // One hit per top-level unit: ten in each of the four tenants that have the name.
        const HierarchyMapPtr found = loaded(*cubit).hierarchy;
        // Seven branches shrink to four, as tenants without a match are left out of the result.
        // The first branch is thus the first tenant with a hit, not the first tenant of the full
        // hierarchy.
        QCOMPARE(found->size(), size_t(4));
        QCOMPARE(nameOf(found->front().tenant), QStringLiteral("Vantrel Region East"));
        QCOMPARE(found->front().units.size(), size_t(10));
        QCOMPARE(nameOf(found->front().units.front()), QStringLiteral("Berlin Depot A"));
    }

    // `treesAsked` tells how far a load got. Without a usable tenant list there is nobody to ask a
    // tree for, so the first two rows stop after "/Tenants"; the other two fail only once the
    // trees are requested.
    void failedLoads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<json::Value>("body");
        QTest::addColumn<bool>("treesAsked");
        QTest::newRow("tenant list fails: no tenant") << "/Tenants" << 500 << json::Value() << false;
        // A successful answer with no tenants also ends in the error state, not in an empty
        // hierarchy.
        QTest::newRow("tenant list empty") << "/Tenants" << 200 << json::Value(json::Object{{"Data", json::Array{}}})
                                           << false;
        QTest::newRow("a tree fails") << "/OrgUnits/tree" << 500 << json::Value() << true;
        // The answer itself is well formed, but its unit names the tenant "nobody", which is not
        // in the tenant list. The whole load fails over it; the stray unit is not silently left
        // out.
        QTest::newRow("a tree of an unlisted tenant")
            << "/OrgUnits/tree" << 200
            << json::Value(json::Object{
                   {"TopLevelOrgUnits",
                    json::Array{json::Object{{"Item", json::Object{{"Id", "u-1"}, {"Name", "Stray"}, {"TenantId", "nobody"}}},
                                             {"Children", json::Array{}}}}}})
            << true;
    }

    void failedLoads()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(json::Value, body);
        QFETCH(bool, treesAsked);
        // The fault applies to a single request. In the tree rows one of the two trees is
        // therefore still answered normally, and one bad tree is enough to fail the load.
        addFault(QStringLiteral("GET"), path, status, body);
        auto cubit = makeCubit();
        Recorder recorder(*cubit);
        LogCapture log;
        run(cubit->getDataFromApi());
        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Error"}));
        QVERIFY(!cubit->errorText().isEmpty());
        // The holder's own line, besides the gateway's.
        QStringList own;
        // Lines starting with "error decoding" are set aside, so that what remains is the one line
        // expected from the holder, whichever way the load failed.
        for (const QString &line : log.lines())
            if (line.startsWith(QLatin1String("error ")) && !line.startsWith(QLatin1String("error decoding")))
                own << line;
        QCOMPARE(own.size(), 1);
        QCOMPARE(!requests("GET", "/OrgUnits/tree").isEmpty(), treesAsked);

        // A later load recovers.
        sandbox().clearFaults();
        // The same holder is used again, which shows that the error state is not final: a new load
        // leads from it to the loaded state.
        run(cubit->getDataFromApi());
        QCOMPARE(cubit->stateName(), QStringLiteral("HierarchyLoaded"));
    }

    void namelessTenantAndUnitShowEmpty()
    {
        // The first tenant has no "Name" key at all, and neither does the child unit in the tree
        // below. Leaving out the key is the case under test, as opposed to sending an empty
        // string.
        const json::Array tenants{
            json::Object{{"Id", north}, {"Identifier", "vantrel-north"}, {"Currency", "EUR"}},
            json::Object{{"Id", south}, {"Name", "Vantrel Logistics South"}, {"Currency", "EUR"}}};
        addFault(QStringLiteral("GET"), QStringLiteral("/Tenants"), 200, json::Object{{"Data", tenants}});
        const json::Object tree{
            {"TopLevelOrgUnits",
             json::Array{json::Object{
                 {"Item", json::Object{{"Id", "top"}, {"Name", "Top"}, {"TenantId", north}}},
                 {"Children", json::Array{json::Object{{"Item", json::Object{{"Id", "nameless"}, {"TenantId", north}}},
                                                       {"Children", json::Array{}}}}}}}}};
        // Two uses, so both tenants' tree requests get this same answer. Its units belong to a
        // listed tenant, which keeps the load from failing as it does for an unlisted one.
        addFault(QStringLiteral("GET"), QStringLiteral("/OrgUnits/tree"), 200, tree, 2);
        auto cubit = makeCubit();
        run(cubit->getDataFromApi());
        QCOMPARE(cubit->stateName(), QStringLiteral("HierarchyLoaded"));
        const HierarchyLoaded &state = loaded(*cubit);
        QCOMPARE(nameOf(state.hierarchy->front().tenant), QString());
        const NodeItem::Ptr nameless = cubit->unitNode(QStringLiteral("nameless"));
        QVERIFY(nameless);
        QCOMPARE(nameOf(nameless), QString());
        QCOMPARE(nameOf(nameless->parent()), QStringLiteral("Top"));
    }

    void selection()
    {
        auto cubit = loadedCubit();
        const HierarchyMapPtr map = loaded(*cubit).hierarchy;
        // A unit of the second tenant is chosen on purpose: after a load the first tenant is
        // selected, so the switch to the other one becomes visible. It is also a leaf, hence the
        // empty child list in its details.
        const NodeItem::Ptr unit = findUnit(map, "Vantrel Logistics South", "West Workshop");
        Recorder recorder(*cubit);

        cubit->selectNodeItem(unit);
        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loaded"}));
        QCOMPARE(loaded(*cubit).selectedNode, unit);
        // The unit's tenant is selected with it.
        QCOMPARE(loaded(*cubit).selectedTenant->id(), south);
        // This compares pointers: selecting publishes a new state around the same map and does not
        // build the hierarchy again.
        QCOMPARE(loaded(*cubit).hierarchy, map);
        QVariantMap details = cubit->details();
        QCOMPARE(details.value("kind").toString(), QStringLiteral("unit"));
        QCOMPARE(details.value("tenantName").toString(), QStringLiteral("Vantrel Logistics South"));
        QCOMPARE(details.value("children").toStringList(), QStringList());

        recorder.clear();
        cubit->selectTenantItem(map->front().tenant);
        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loaded"}));
        QVERIFY(!loaded(*cubit).selectedNode);
        QCOMPARE(loaded(*cubit).selectedTenant->id(), north);
        details = cubit->details();
        QCOMPARE(details.value("kind").toString(), QStringLiteral("tenant"));
        QCOMPARE(details.value("children").toStringList(), (QStringList{"Operations", "Administration"}));

        recorder.clear();
        cubit->goToRoot();
        // Unlike the two selections above, going to the root publishes no "Loading" in between.
        // The root is the state with neither a node nor a tenant selected, and it has no details.
        QCOMPARE(recorder.kinds(), (QStringList{"Loaded"}));
        QVERIFY(!loaded(*cubit).selectedNode && !loaded(*cubit).selectedTenant);
        QVERIFY(cubit->details().isEmpty());
        // Nothing new to publish.
        cubit->goToRoot();
        QCOMPARE(recorder.states().size(), size_t(1));
        // No request for any of it.
        QVERIFY(sandbox().journal().isEmpty());
    }

    // The texts of a row are searched one after the other on the same holder, and `expected`
    // describes the result of the last one. A tenant without a hit has no branch, so a search
    // without any hit gives an empty list.
    void search_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        const QString n = QStringLiteral("Vantrel Logistics North: "), s = QStringLiteral("Vantrel Logistics South: ");
        QTest::newRow("deep hits stand under their tenant")
            << QStringList{"Drivers"} << QStringList{n + "East Drivers, West Drivers", s + "East Drivers, West Drivers"};
        QTest::newRow("every match of one top-level unit")
            << QStringList{"Workshop"} << QStringList{n + "East Workshop, West Workshop", s + "East Workshop, West Workshop"};
        QTest::newRow("a top-level hit") << QStringList{"Operations"} << QStringList{n + "Operations", s + "Operations"};
        // Traced for "West": "Operations" does not match, so the search goes down; "Operations
        // West" matches and is listed, and the search stops there. "West Drivers" and "West
        // Workshop" below it match too, but are reached only as children of that hit.
        QTest::newRow("a hit stands for its subtree: the matches below it are not listed again")
            << QStringList{"West"} << QStringList{n + "Operations West, Administration West",
                                                  s + "Operations West, Administration West"};
        QTest::newRow("case matters") << QStringList{"drivers"} << QStringList{};
        QTest::newRow("no hit") << QStringList{"Nowhere"} << QStringList{};
        QTest::newRow("after no hit, a corrected typo finds")
            << QStringList{"Drivrs", "Drivers"} << QStringList{n + "East Drivers, West Drivers", s + "East Drivers, West Drivers"};
        // If the second search ran over the first result, it would see nothing but the workshops
        // and find no "Accounting". The expected hits prove that it starts from the full
        // hierarchy.
        QTest::newRow("a second search runs over the whole hierarchy")
            << QStringList{"Workshop", "Accounting"}
            << QStringList{n + "East Accounting, West Accounting", s + "East Accounting, West Accounting"};
    }

    void search()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        auto cubit = loadedCubit();
        const HierarchyMapPtr full = cubit->hierarchy();
        Recorder recorder(*cubit);
        for (const QString &text : texts)
            run(cubit->searchItems(text));
        // Each search publishes two states, so one text gives 2 and two texts give 4, even when
        // nothing is found.
        QCOMPARE(recorder.states().size(), size_t(2 * texts.size()));
        const HierarchyLoaded &state = loaded(*cubit);
        QCOMPARE(outline(state.hierarchy), expected);
        QVERIFY(!state.selectedNode && !state.selectedTenant);
        // The count stays that of the loaded hierarchy and does not shrink to the number of hits.
        QCOMPARE(state.numberOfNodes, 28);
        // A hit comes with its subtree; the loaded hierarchy stays whole.
        if (!expected.isEmpty() && texts.last() == QLatin1String("West"))
            QCOMPARE(childNames(state.hierarchy->front().units.front()), (QStringList{"West Drivers", "West Workshop"}));
        // The holder keeps two maps apart: hierarchy() returns the same full map as before the
        // search, while the published state and the tree model share the filtered one. Changes
        // look up their nodes in the full map.
        QCOMPARE(cubit->hierarchy(), full);
        QCOMPARE(cubit->treeModel()->hierarchy(), state.hierarchy);
        QVERIFY(sandbox().journal().isEmpty());
    }

    void createsUnits_data()
    {
        QTest::addColumn<QString>("tenantName");
        QTest::addColumn<QString>("parentName");
        QTest::newRow("below a unit") << "Vantrel Logistics North" << "Operations East";
        QTest::newRow("directly under the second tenant") << "Vantrel Logistics South" << "";
    }

    // Both rows follow one path: the new unit is sent, the trees are loaded again, and the unit is
    // looked up in the new map. An empty parent name stands for a unit directly under the tenant.
    void createsUnits()
    {
        QFETCH(QString, tenantName);
        QFETCH(QString, parentName);
        auto cubit = loadedCubit();
        const QString tenant = tenantName.endsWith(QLatin1String("North")) ? north : south;
        const NodeItem::Ptr parent = parentName.isEmpty() ? nullptr : findUnit(cubit->hierarchy(), tenantName, parentName);
        const std::optional<QString> parentId = parent ? parent->id() : std::nullopt;
        Recorder recorder(*cubit);
        LogCapture log;

        QVERIFY(run(cubit->createOrgUnit(QStringLiteral("Night Desk"), parentId, tenant)));

        const QList<JournalEntry> posts = requests("POST", "/OrgUnits");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].header("x-tenant"), tenant);
        // A top-level unit sends an explicit null as its parent; the key is not left out. The body
        // is then compared as text, which fixes the order of its keys as well.
        const QString parentJson = parentId ? QStringLiteral("\"") + *parentId + QStringLiteral("\"") : QStringLiteral("null");
        QCOMPARE(QString::fromUtf8(posts[0].body),
                 QStringLiteral("{\"Id\":\"00000000-0000-0000-0000-000000000000\",\"Name\":\"Night Desk\","
                                "\"ParentOrgUnitId\":%1,\"TenantId\":\"%2\"}")
                     .arg(parentJson, tenant));
        QCOMPARE(log.linesContaining(QStringLiteral("request body ")).size(), 1);

        // Reloaded: the new unit where it was put, the first tenant selected again.
        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loaded"}));
        // hierarchy() has to be called again here, since the reload replaced the map; `parent`
        // still belongs to the old tree, so only its id is compared with the new one.
        const NodeItem::Ptr created = findUnit(cubit->hierarchy(), tenantName, QStringLiteral("Night Desk"));
        QVERIFY(created);
        QCOMPARE(tenantOf(created), tenant);
        if (parent)
            QCOMPARE(created->parent()->id(), parent->id());
        else
            QCOMPARE(cubit->hierarchy()->at(1).units.back(), created);
        QCOMPARE(loaded(*cubit).selectedTenant->id(), north);
        // The 28 units of the default data plus the new one, whichever tenant it was created in.
        QCOMPARE(loaded(*cubit).numberOfNodes, 29);
    }

    void changesRefusedOutsideTheLoadedState()
    {
        auto cubit = makeCubit();
        // Before any load.
        QVERIFY(!run(cubit->createOrgUnit(QStringLiteral("Early"), std::nullopt, north)));
        // While a load runs.
        addFault(QStringLiteral("GET"), QStringLiteral("/Tenants"), 0, json::Value(), 1, 300);
        bool loadDone = false;
        // The lambda is kept in a named variable because a coroutine lambda reads its captures
        // from the closure object, not from its own frame. Calling a temporary lambda would leave
        // those references dangling after the first suspension.
        auto loadBody = [&]() -> QCoro::Task<> {
            co_await cubit->getDataFromApi();
            loadDone = true;
        };
        // A QCoro task starts running when it is called and returns here at its first suspension.
        // The holder is therefore loading already on the next line, and the 300 ms delay keeps it
        // so while the change is tried.
        auto load = loadBody();
        QCOMPARE(cubit->stateName(), QStringLiteral("HierarchyLoading"));
        QVERIFY(!run(cubit->createOrgUnit(QStringLiteral("Meanwhile"), std::nullopt, north)));
        QVERIFY(!cubit->lastChangeError().isEmpty());
        QVERIFY(waitFor([&] { return loadDone; }));
        // Covers both attempts: neither the one before the load nor the one during it sent
        // anything.
        QVERIFY(requests("POST", "/OrgUnits").isEmpty());
    }

    void renames_data()
    {
        QTest::addColumn<bool>("tenantNode");
        QTest::addColumn<QString>("newName");
        QTest::newRow("a unit of the second tenant") << false << "Ops East";
        QTest::newRow("a unit, to the empty name") << false << "";
        QTest::newRow("the second tenant") << true << "Vantrel South GmbH";
    }

    // Tenants and units share one rename call but go to different paths with different bodies. The
    // node kind selects the expected path, log line and keys below.
    void renames()
    {
        QFETCH(bool, tenantNode);
        QFETCH(QString, newName);
        auto cubit = loadedCubit();
        const NodeItem::Ptr node = tenantNode ? cubit->tenantNode(south)
                                              : findUnit(cubit->hierarchy(), "Vantrel Logistics South", "Operations East");
        QVERIFY(node);
        // The old tree goes with the reload: keep what is checked afterwards.
        const QString parentId = node->parent() ? *node->parent()->id() : QString();
        LogCapture log;

        QVERIFY(run(cubit->updateNodeItemName(newName, node, south)));

        const QString path = tenantNode ? QStringLiteral("/Tenants/") : QStringLiteral("/OrgUnits/");
        const QList<JournalEntry> puts = requests("PUT", path);
        QCOMPARE(puts.size(), 1);
        QVERIFY(puts[0].target.endsWith(path + *node->id()));
        QCOMPARE(puts[0].header("x-tenant"), south);
        const json::Object body = json::read(puts[0].body).toObject();
        QCOMPARE(body.find(u"Name")->toString(), newName);
        QCOMPARE(body.find(u"Id")->toString(), *node->id());
        if (tenantNode) {
            QCOMPARE(log.linesContaining(QStringLiteral("[Updating Tenant Name]")).size(), 1);
            QStringList keys;
            for (const auto &member : body)
                keys << member.first;
            // The whole tenant is sent, not just the new name, and the ordered comparison also
            // fixes the sequence of the keys.
            QCOMPARE(keys, (QStringList{"Id", "Identifier", "Name", "AccountId", "Currency"}));
            QCOMPARE(body.find(u"Currency")->toString(), QStringLiteral("EUR"));
            // Once, under the new name, with its units once.
            QCOMPARE(outline(cubit->hierarchy()),
                     (QStringList{"Vantrel Logistics North: Operations, Administration",
                                  newName + QStringLiteral(": Operations, Administration")}));
        } else {
            QCOMPARE(log.linesContaining(QStringLiteral("[Updating Org Unit Name]")).size(), 1);
            // The unit's old parent and tenant must travel with the new name; a rename that lost
            // the parent would also move the unit.
            QCOMPARE(body.find(u"ParentOrgUnitId")->toString(), parentId);
            QCOMPARE(body.find(u"TenantId")->toString(), south);
            QCOMPARE(nameOf(cubit->unitNode(*node->id())), newName);
        }
    }

    void tenantRenameKeepsAMissingCurrency()
    {
        const json::Array tenants{
            json::Object{{"Id", north}, {"Identifier", "vantrel-north"}, {"Name", "North"}, {"Currency", nullptr}},
            json::Object{{"Id", south}, {"Name", "South"}}};
        // Has to be in place before loadedCubit(), which makes the request it answers. It applies
        // once, so the reload after the rename gets the normal tenant list again.
        addFault(QStringLiteral("GET"), QStringLiteral("/Tenants"), 200, json::Object{{"Data", tenants}});
        auto cubit = loadedCubit();
        run(cubit->updateNodeItemName(QStringLiteral("North renamed"), cubit->tenantNode(north), north));
        const QList<JournalEntry> puts = requests("PUT", "/Tenants/");
        QCOMPARE(puts.size(), 1);
        // Looked for in the raw bytes, because the point is that null goes back as null and is not
        // replaced by a default currency or an empty string.
        QVERIFY(puts[0].body.contains("\"Currency\":null"));
    }

    void moves()
    {
        auto cubit = loadedCubit();
        const NodeItem::Ptr dragged = findUnit(cubit->hierarchy(), "Vantrel Logistics South", "West Drivers");
        const NodeItem::Ptr target = findUnit(cubit->hierarchy(), "Vantrel Logistics South", "Administration East");
        QVERIFY(run(cubit->updateChildNode(dragged, target, south)));
        const QList<JournalEntry> puts = requests("PUT", "/OrgUnits/");
        QCOMPARE(puts.size(), 1);
        QVERIFY(puts[0].target.endsWith(*dragged->id()));
        QCOMPARE(puts[0].header("x-tenant"), south);
        QCOMPARE(QString::fromUtf8(puts[0].body),
                 QStringLiteral("{\"Id\":\"%1\",\"Name\":\"West Drivers\",\"ParentOrgUnitId\":\"%2\",\"TenantId\":\"%3\"}")
                     .arg(*dragged->id(), *target->id(), south));
        // Looked up by id in the reloaded tree, as `dragged` is a node of the old one, where it
        // still hangs below "Operations West".
        QCOMPARE(nameOf(cubit->unitNode(*dragged->id())->parent()), QStringLiteral("Administration East"));
        QStringList below = childNames(cubit->unitNode(*target->id()));
        // Sorted because only membership is checked, not the place the moved unit takes among its
        // new siblings.
        below.sort();
        QCOMPARE(below, (QStringList{"East Accounting", "East Planning", "West Drivers"}));
    }

    // `sent` separates the two kinds of refusal: the first three moves are turned down by the
    // holder without a request, the last one by the service. There "Operations" would go below
    // "East Drivers", which is its own descendant through "Operations East". An empty target name
    // stands for the tenant node itself.
    void movesRefused_data()
    {
        QTest::addColumn<QString>("draggedName");
        QTest::addColumn<QString>("targetTenant");
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<bool>("sent");
        QTest::newRow("onto itself") << "Operations" << "Vantrel Logistics North" << "Operations" << false;
        QTest::newRow("onto a unit of another tenant") << "Operations" << "Vantrel Logistics South" << "Administration"
                                                       << false;
        QTest::newRow("onto a tenant") << "Operations" << "Vantrel Logistics South" << "" << false;
        QTest::newRow("below its own sub-unit: the service refuses") << "Operations" << "Vantrel Logistics North"
                                                                      << "East Drivers" << true;
    }

    void movesRefused()
    {
        QFETCH(QString, draggedName);
        QFETCH(QString, targetTenant);
        QFETCH(QString, targetName);
        QFETCH(bool, sent);
        auto cubit = loadedCubit();
        const NodeItem::Ptr dragged = findUnit(cubit->hierarchy(), "Vantrel Logistics North", draggedName);
        const NodeItem::Ptr target = targetName.isEmpty() ? cubit->tenantNode(south)
                                                          : findUnit(cubit->hierarchy(), targetTenant, targetName);
        Recorder recorder(*cubit);
        // The tenant passed along is that of the target, while the dragged unit comes from North
        // in every row. A move across tenants thus differs from its source in this argument as
        // well.
        const QString tenant = targetTenant.endsWith(QLatin1String("North")) ? north : south;
        QVERIFY(!run(cubit->updateChildNode(dragged, target, tenant)));
        QVERIFY(!cubit->lastChangeError().isEmpty());
        QCOMPARE(requests("PUT", "/OrgUnits/").size(), sent ? 1 : 0);
        // No state at all was published, not even "Loading", so a refused move leaves the view as
        // it was. This holds for the request refused by the service too.
        QVERIFY(recorder.empty());
        // "<null>" means that "Operations" is still a top-level unit.
        QCOMPARE(nameOf(cubit->unitNode(*dragged->id())->parent()), QStringLiteral("<null>"));
    }

    void deletes()
    {
        auto cubit = loadedCubit();
        const NodeItem::Ptr parent = findUnit(cubit->hierarchy(), "Vantrel Logistics South", "Operations West");
        // The test deletes a unit it has just created, because a fresh unit has no sub-units; the
        // service refuses to delete a unit that has some.
        QVERIFY(run(cubit->createOrgUnit(QStringLiteral("Short-lived"), parent->id(), south)));
        const NodeItem::Ptr created = findUnit(cubit->hierarchy(), "Vantrel Logistics South", "Short-lived");
        QVERIFY(created);
        // Drops the requests of the creation and its reload, so that only those of the deletion
        // are examined.
        sandbox().clearJournal();

        QVERIFY(run(cubit->deleteOrgUnit(*created->id(), south)));
        const QList<JournalEntry> deletes = requests("DELETE", "/OrgUnits/");
        QCOMPARE(deletes.size(), 1);
        QVERIFY(deletes[0].target.endsWith(*created->id()));
        QCOMPARE(deletes[0].header("x-tenant"), south);
        QVERIFY(!findUnit(cubit->hierarchy(), "Vantrel Logistics South", "Short-lived"));
        QCOMPARE(cubit->stateName(), QStringLiteral("HierarchyLoaded"));
    }

    void failedChangesKeepTheTree_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("create") << "create";
        QTest::newRow("rename") << "rename";
        QTest::newRow("move") << "move";
        QTest::newRow("delete of a unit with sub-units") << "delete";
    }

    void failedChangesKeepTheTree()
    {
        QFETCH(QString, change);
        auto cubit = loadedCubit();
        const NodeItem::Ptr unit = findUnit(cubit->hierarchy(), "Vantrel Logistics North", "Operations East");
        const NodeItem::Ptr other = findUnit(cubit->hierarchy(), "Vantrel Logistics North", "Administration");
        // Deleting needs no fault: "Operations East" has sub-units, so the sandbox refuses by
        // itself. The other changes would succeed here and are made to fail with a 500.
        if (change == QLatin1String("create"))
            addFault(QStringLiteral("POST"), QStringLiteral("/OrgUnits"), 500);
        else if (change != QLatin1String("delete"))
            addFault(QStringLiteral("PUT"), QStringLiteral("/OrgUnits/"), 500);
        Recorder recorder(*cubit);
        LogCapture log;
        // Starts as true so that the check below passes only if the chosen change really reported
        // failure.
        bool ok = true;
        if (change == QLatin1String("create"))
            ok = run(cubit->createOrgUnit(QStringLiteral("X"), unit->id(), north));
        else if (change == QLatin1String("rename"))
            ok = run(cubit->updateNodeItemName(QStringLiteral("X"), unit, north));
        else if (change == QLatin1String("move"))
            ok = run(cubit->updateChildNode(unit, other, north));
        else
            ok = run(cubit->deleteOrgUnit(*unit->id(), north));
        QVERIFY(!ok);
        QVERIFY(!cubit->lastChangeError().isEmpty());
        QVERIFY(recorder.empty());
        QCOMPARE(cubit->stateName(), QStringLiteral("HierarchyLoaded"));
        // The trees are reloaded only after a successful change; a failed one keeps the current
        // tree without asking the service again.
        QCOMPARE(requests("GET", "/OrgUnits/tree").size(), 0);
        // The failure is printed, but for a refused delete.
        QCOMPARE(log.lines().contains(cubit->lastChangeError()), change != QLatin1String("delete"));
    }

    // These variants take ids instead of nodes and hand back a request object at once; the result
    // arrives on it later. An immediate refusal has to keep to that order too, or a caller that
    // connects after the call would miss the answer.
    void startedChangesAnswerThroughTheirRequest()
    {
        auto cubit = loadedCubit();
        const NodeItem::Ptr unit = findUnit(cubit->hierarchy(), "Vantrel Logistics North", "Operations");
        // Refused at once (onto itself), yet answered only after the call has returned the request.
        ChangeRequest *refused = cubit->startUpdateChildNode(*unit->id(), *unit->id(), north);
        QVERIFY(refused->busy());
        const ChangeAnswer refusal = answerOf(refused);
        // Checked before `ok`, since a failed answer and one that did not arrive in time would
        // otherwise look alike.
        QVERIFY(refusal.finished);
        QVERIFY(!refusal.ok);
        QVERIFY(!refusal.errorText.isEmpty());

        const ChangeAnswer renamed =
            answerOf(cubit->startUpdateNodeItemName(QStringLiteral("Ops"), *unit->id(), north));
        QVERIFY(renamed.finished);
        QVERIFY(renamed.ok);
        QCOMPARE(nameOf(cubit->unitNode(*unit->id())), QStringLiteral("Ops"));
    }

    void onlyTheNewestOfOverlappingLoadsPublishes()
    {
        auto cubit = loadedCubit();
        // The first reload's trees answer late; the second one's at once.
        addFault(QStringLiteral("GET"), QStringLiteral("/OrgUnits/tree"), 0, json::Value(), 2, 600);
        Recorder recorder(*cubit);
        int done = 0;
        auto firstBody = [&]() -> QCoro::Task<> {
            co_await cubit->getDataFromApi();
            ++done;
        };
        auto first = firstBody();
        // Both delayed answers must be claimed by the first load before the second one starts.
        // Otherwise a tree request of the second load could take one of the two delays, and the
        // order of the answers would no longer be known.
        QVERIFY(waitFor([&] { return requests("GET", "/OrgUnits/tree").size() == 2; }));
        auto secondBody = [&]() -> QCoro::Task<> {
            co_await cubit->getDataFromApi();
            ++done;
        };
        auto second = secondBody();
        // Waiting for both matters: the first load finishes last, and only then is it certain that
        // its late trees published nothing.
        QVERIFY(waitFor([&] { return done == 2; }));
        // Two loads, yet one "Loading" and one "Loaded": the second begins while the holder is
        // loading already, and the first one's outdated result is dropped.
        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loaded"}));
    }

    void aClosedHolderDropsLateAnswers()
    {
        addFault(QStringLiteral("GET"), QStringLiteral("/OrgUnits/tree"), 0, json::Value(), 2, 300);
        auto cubit = makeCubit();
        bool done = false;
        auto loadBody = [&]() -> QCoro::Task<> {
            co_await cubit->getDataFromApi();
            done = true;
        };
        auto load = loadBody();
        // The holder may be destroyed only once both tree requests are on their way, so that their
        // answers arrive after it is gone.
        QVERIFY(waitFor([&] { return requests("GET", "/OrgUnits/tree").size() == 2; }));
        cubit.reset();
        // The coroutine still has to run to its end after the holder is destroyed; it must neither
        // hang nor use the dead object. The body itself touches `cubit` only before its
        // suspension, so the reset does not affect it.
        QVERIFY(waitFor([&] { return done; }));

        // The second half repeats this for a change. Loading first also clears the journal, so any
        // tree request counted at the end could only come from a reload after the creation.
        auto changing = loadedCubit();
        addFault(QStringLiteral("POST"), QStringLiteral("/OrgUnits"), 0, json::Value(), 1, 300);
        bool created = false;
        auto createBody = [&]() -> QCoro::Task<> {
            co_await changing->createOrgUnit(QStringLiteral("Late"), std::nullopt, north);
            created = true;
        };
        auto create = createBody();
        QVERIFY(waitFor([&] { return !requests("POST", "/OrgUnits").isEmpty(); }));
        changing.reset();
        QVERIFY(waitFor([&] { return created; }));
        // No reload after the holder was gone.
        QTest::qWait(100);
        QCOMPARE(requests("GET", "/OrgUnits/tree").size(), 0);
    }
};

// Runs the tests on a QCoreApplication, which provides the event loop that the requests need
// without requiring a display. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHierarchyCubit)
#include "tst_hierarchy_cubit.moc"
