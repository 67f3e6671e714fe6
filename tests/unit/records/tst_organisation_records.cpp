/*
 * Checks how organisation units, persons, tenants and teams are read from JSON, refused when
 * malformed, written back as request bodies and compared, and how tree nodes are built from them.
 * Text or a fixture is parsed into a document, records are read from its root element, and the
 * results go to toMap, toJson, copyWith or NodeItem. Refused input has to surface as a RecordError
 * naming the key and the problem. The tests that count units share the static
 * OrgUnit::numberOfNodes, which keeps its value between tests and so has to be zeroed before each
 * counted reading.
 */
#include "models/node_item.h"
#include "models/organisation.h"
#include "record_test_util.h"

#include <QSet>
#include <QTest>

using namespace records_test;
using Reader = std::function<void(simdjson::dom::element)>;
// Lets a Reader travel as a test data column and come back through QFETCH. Qt needs the
// declaration at global scope and ahead of the first addColumn<Reader>.
Q_DECLARE_METATYPE(Reader)

namespace {

// The document is released on return, so R has to own its text; a simdjson view kept inside the
// record would dangle in the caller.
template <typename R>
R read(const QByteArray &text)
{
    const auto doc = parse(text);
    return R::fromJson(doc->root());
}

// Expects the TopLevelOrgUnits key to be there: value() throws simdjson's own error when it is
// missing, not a RecordError.
std::vector<OrgUnit> readTree(const QByteArray &text)
{
    const auto doc = parse(text);
    return OrgUnit::listFromTree(doc->root()["TopLevelOrgUnits"].value());
}

// The name is the id in upper case, so unit("ou-1") is called "OU-1". The parent id stays absent
// even for units passed as children, so nesting here never shows in parentOrgUnitId().
OrgUnit unit(const char *id, std::vector<OrgUnit> children = {})
{
    return OrgUnit(id, QString::fromLatin1(id).toUpper(), "ten-1", std::nullopt, std::move(children));
}

} // namespace

class TestOrganisationRecords : public QObject {
    Q_OBJECT

private slots:
    void readsTree()
    {
        OrgUnit::numberOfNodes = 0;
        const std::vector<OrgUnit> top = readTree(fixture("org_tree.json"));
        // One top unit, its two children and one grandchild: 1 + 2 + 1 = 4.
        QCOMPARE(OrgUnit::numberOfNodes, 4);
        QCOMPARE(top.size(), size_t(1));
        QCOMPARE(top[0].name(), QStringLiteral("Head office"));
        QVERIFY(!top[0].parentOrgUnitId());
        QCOMPARE(top[0].children().size(), size_t(2));
        QCOMPARE(top[0].children()[0].children().size(), size_t(0));
        const OrgUnit &service = top[0].children()[1];
        QCOMPARE(service.id(), QStringLiteral("ou-3"));
        QCOMPARE(service.children().size(), size_t(1));
        QCOMPARE(service.children()[0].parentOrgUnitId(), QStringLiteral("ou-3"));
        QVERIFY(!service.parentOrgUnit()); // the reader never sets the parent record
    }

    // As deep as the parser lets a document nest, reading and node building recurse safely.
    void readsDeepTree()
    {
        // Each unit adds two nesting levels, its list and its element. With the outer object that
        // is 1 + 2 * 500 = 1001, and 1002 inside the innermost Item, just under simdjson's default
        // limit of 1024. Raising the depth much further would test the parser instead.
        const int depth = 500;
        QByteArray text = "{\"TopLevelOrgUnits\":";
        for (int i = 0; i < depth; ++i)
            text += "[{\"Item\":{\"Id\":\"u" + QByteArray::number(i) + "\",\"Name\":\"n\",\"TenantId\":\"t\"},\"Children\":";
        // The innermost unit has null Children, which has to read as no children. The outer object
        // is still open after the closing loop; its brace is added in the readTree call.
        text += "null";
        for (int i = 0; i < depth; ++i)
            text += "}]";
        OrgUnit::numberOfNodes = 0;
        const std::vector<OrgUnit> top = readTree(text + "}");
        QCOMPARE(OrgUnit::numberOfNodes, depth);
        // Only the top unit gets a node by hand. The nodes for the 499 units below it come from
        // the record's own children.
        const auto root = NodeItem::create(Tenant(Tenant::Fields{.id = "t"}), QStringLiteral("t"), QStringLiteral("T"));
        root->addChild(NodeItem::create(top[0], top[0].id(), top[0].name()));
        NodeItem::Ptr node = root;
        int levels = 0;
        // A leaf has a null children list, not an empty one, and that ends the walk. The root is
        // not counted, so levels equals the number of units.
        while (node->children()) {
            node = node->children()->front();
            ++levels;
        }
        QCOMPARE(levels, depth);
    }

    void readsFlatList()
    {
        OrgUnit::numberOfNodes = 0;
        const auto doc = parse(fixture("org_units.json"));
        const std::vector<OrgUnit> units = listFromData<OrgUnit>(doc->root());
        QCOMPARE(OrgUnit::numberOfNodes, 5);
        QCOMPARE(units.size(), size_t(5));
        for (const OrgUnit &u : units)
            QVERIFY(u.children().empty());
        // A unit without a name is still accepted, and its name reads as absent.
        QVERIFY(!units[4].name());
    }

    void treeRejects_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("problem");
        // A unit counts once its Item is known to be an object, before its fields are checked. A
        // missing or non-object Item therefore leaves 0, while a bad field inside Item still
        // counts its unit.
        QTest::addColumn<int>("counted"); // units counted, the failing one included
        QTest::newRow("element without Item") << QByteArray(R"({"TopLevelOrgUnits":[{"Children":[]}]})") << "Item" << "is missing" << 0;
        QTest::newRow("Item not an object") << QByteArray(R"({"TopLevelOrgUnits":[{"Item":"ou-1"}]})") << "Item" << "is string" << 0;
        QTest::newRow("Children not a list")
            << QByteArray(R"({"TopLevelOrgUnits":[{"Item":{"Id":"ou-1","TenantId":"t"},"Children":{}}]})") << "Children" << "is object" << 1;
        // ou-1 is counted first, then ou-2, and only then is the Name 5 refused, which gives 2. A
        // parent is thus counted before its children are read.
        QTest::newRow("nested unit with a numeric name")
            << QByteArray(R"({"TopLevelOrgUnits":[{"Item":{"Id":"ou-1","TenantId":"t"},"Children":[{"Item":{"Id":"ou-2","Name":5,"TenantId":"t"}}]}]})")
            << "Name" << "is integer" << 2;
        QTest::newRow("nested unit without tenant")
            << QByteArray(R"({"TopLevelOrgUnits":[{"Item":{"Id":"ou-1","TenantId":"t"},"Children":[{"Item":{"Id":"ou-2"}}]}]})")
            << "TenantId" << "is missing" << 2;
    }
    void treeRejects()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        QFETCH(QString, problem);
        QFETCH(int, counted);
        OrgUnit::numberOfNodes = 0;
        // Only RecordError is caught, so each row needs the TopLevelOrgUnits key. The macro calls
        // the reader once, which keeps the count below that of a single reading.
        VERIFY_READING_FAILS(input, Reader([](auto e) { OrgUnit::listFromTree(e["TopLevelOrgUnits"].value()); }), key, problem);
        QCOMPARE(OrgUnit::numberOfNodes, counted);
    }

    // Bodies are compared as text, so key order and the choice between null and "" matter as much
    // as the values. Reading and writing already happen while the rows are built.
    void writesBodies_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        // Absent fields are not written alike: a missing name becomes "", a missing parent id
        // becomes null.
        QTest::newRow("unit without parent or name")
            << body(read<OrgUnit>(R"({"Id":"ou-5","TenantId":"ten-1"})").toMap())
            << R"({"Id":"ou-5","Name":"","ParentOrgUnitId":null,"TenantId":"ten-1"})";
        QTest::newRow("unit, children not written")
            << body(readTree(fixture("org_tree.json"))[0].children()[1].toMap())
            << R"({"Id":"ou-3","Name":"Service","ParentOrgUnitId":"ou-1","TenantId":"ten-1"})";
        QTest::newRow("person without e-mail")
            << body(read<Person>(R"({"Id":"per-2","FirstName":"Alan","OrgUnitId":"ou-3","TenantId":"ten-1","OrgUnitName":"Service"})").toMap())
            << R"({"Id":"per-2","FirstName":"Alan","LastName":"","Email":"","OrgUnitId":"ou-3","OrgUnitName":"Service","TenantId":"ten-1"})";
        // The input has Currency before AccountId and the body has them the other way round: the
        // order comes from the writer, not from what was read.
        QTest::newRow("tenant")
            << body(read<Tenant>(R"({"Id":"ten-1","Identifier":"acme","Name":"ACME","Currency":"EUR","AccountId":"acc-1"})").toMap())
            << R"({"Id":"ten-1","Identifier":"acme","Name":"ACME","AccountId":"acc-1","Currency":"EUR"})";
        // The placeholder is for views only: a rename must not set it as the tenant's currency.
        QTest::newRow("tenant read without currency, renamed")
            << body(read<Tenant>(R"({"Id":"ten-2","Currency":null})").copyWith({.name = QStringLiteral("Globex")}).toMap())
            << R"({"Id":"ten-2","Identifier":"","Name":"Globex","AccountId":"","Currency":null})";
        // An empty description is valid and is kept; leaving the key out is refused, as a row of
        // rejects_data shows.
        QTest::newRow("team")
            << body(read<Team>(R"({"Id":"team-1","Name":"Blue","Description":"","TenantId":"ten-1"})").toJson())
            << R"({"Id":"team-1","Name":"Blue","Description":"","TenantId":"ten-1"})";
    }
    void writesBodies()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("problem");
        // The readers drop the record, since only the error counts here.
        const Reader person = [](auto e) { Person::fromJson(e); };
        // UserId may be left out, as in the person row of writesBodies_data, but a value of the
        // wrong type is refused and not treated as absent.
        QTest::newRow("person user id a number")
            << QByteArray(R"({"Id":"p","OrgUnitId":"ou","TenantId":"t","UserId":7})") << person << "UserId" << "is integer";
        QTest::newRow("person without unit") << QByteArray(R"({"Id":"p","TenantId":"t"})") << person << "OrgUnitId" << "is missing";
        QTest::newRow("tenant id null") << QByteArray(R"({"Id":null})") << Reader([](auto e) { Tenant::fromJson(e); }) << "Id" << "is null";
        // A null or missing currency is accepted; a number is not.
        QTest::newRow("tenant currency a number")
            << QByteArray(R"({"Id":"t","Currency":978})") << Reader([](auto e) { Tenant::fromJson(e); }) << "Currency" << "is integer";
        QTest::newRow("team without description")
            << QByteArray(R"({"Id":"t","Name":"n","TenantId":"t"})") << Reader([](auto e) { Team::fromJson(e); }) << "Description" << "is missing";
        QTest::newRow("unit id a number") << QByteArray(R"({"Id":1,"TenantId":"t"})") << Reader([](auto e) { OrgUnit::fromJson(e); }) << "Id" << "is integer";
    }
    void rejects()
    {
        QFETCH(QByteArray, input);
        QFETCH(Reader, read);
        QFETCH(QString, key);
        QFETCH(QString, problem);
        VERIFY_READING_FAILS(input, read, key, problem);
    }

    void tenants()
    {
        const auto doc = parse(fixture("tenants.json"));
        const std::vector<Tenant> tenants = listFromData<Tenant>(doc->root());
        QCOMPARE(tenants[0].currency(), QStringLiteral("EUR"));
        QCOMPARE(tenants[1].currency(), QStringLiteral("mockedTenant"));
        QCOMPARE(read<Tenant>(R"({"Id":"t"})").currency(), QStringLiteral("mockedTenant"));
        // Currency takes no part in equality.
        QCOMPARE(tenants[0].copyWith({.currency = QStringLiteral("USD")}), tenants[0]);
        // Equal records need equal hashes, or lookups in QSet and QHash would miss them, so the
        // hash has to leave out the currency too.
        QCOMPARE(qHash(tenants[0].copyWith({.currency = QStringLiteral("USD")})), qHash(tenants[0]));
        QVERIFY(!(tenants[0].copyWith({.name = QStringLiteral("ACME AG")}) == tenants[0]));
    }

    void persons()
    {
        const auto doc = parse(fixture("persons.json"));
        const std::vector<Person> persons = listFromData<Person>(doc->root());
        QCOMPARE(persons.size(), size_t(2));
        QVERIFY(!persons[1].lastName());
        // The dropdown unit equals a listed unit only when that one has no parent id either.
        const OrgUnit sales("ou-2", QStringLiteral("Sales"), "ten-1", QStringLiteral("ou-1"));
        // The ids, names and tenants agree; only the parent id "ou-1" sets the two units apart.
        QVERIFY(!(persons[0].orgUnitDropdownValue() == sales));
        QCOMPARE(persons[0].orgUnitDropdownValue(), OrgUnit("ou-2", QStringLiteral("Sales"), "ten-1"));

        Person::Fields f = persons[0].fields();
        f.orgUnitName = QStringLiteral("Other");
        QVERIFY(!(Person(f) == persons[0]));
        // Takes the fields afresh, so that the changed orgUnitName does not spoil the next
        // comparison.
        f = persons[0].fields();
        f.orgUnitDropdownValue = sales;
        QCOMPARE(Person(f), persons[0]); // the dropdown unit is not compared
    }

    void unitEqualityAndText()
    {
        const OrgUnit a = unit("ou-1", {unit("ou-2")});
        QCOMPARE(a, unit("ou-1")); // children take no part
        QCOMPARE(qHash(a), qHash(unit("ou-1")));
        QVERIFY(!(a == a.copyWith({.parentOrgUnitId = QStringLiteral("ou-0")})));
        // copyWith carries over what it is not given, here the one child.
        QCOMPARE(a.copyWith({.name = QStringLiteral("Renamed")}).children().size(), size_t(1));
        QCOMPARE(a.toString(), QStringLiteral("OU-1"));
        // A unit without a name has no text to show, so toString throws instead of returning an
        // empty string.
        QVERIFY_THROWS_EXCEPTION(RecordError, OrgUnit("x", std::nullopt, "t").toString());
    }

    // The two nodes differ in name, in record and in children, yet are equal because their ids
    // match. The last check changes the id alone and equality is gone.
    void nodesCompareById()
    {
        const Tenant before(Tenant::Fields{.id = "ten-1", .name = QStringLiteral("ACME")});
        const Tenant after = before.copyWith({.name = QStringLiteral("ACME AG")});
        const auto a = NodeItem::create(before, before.id(), before.name());
        const auto b = NodeItem::create(after, after.id(), after.name());
        b->addChild(NodeItem::create(unit("ou-1"), QStringLiteral("ou-1"), QStringLiteral("OU-1")));
        QCOMPARE(*a, *b);
        QCOMPARE(qHash(*a), qHash(*b));
        QVERIFY(!(*a == *NodeItem::create(before, QStringLiteral("ten-2"), before.name())));
    }

    void addChildBuildsSubtree()
    {
        const auto a = NodeItem::create(Tenant(Tenant::Fields{.id = "ten-1"}), QStringLiteral("ten-1"), QStringLiteral("ACME"));
        QVERIFY(!a->children());
        // The record tree is b with c and d below it, e under c and f under d. Only b gets a node
        // by hand; the other four have to exist once addChild has run.
        const OrgUnit u = unit("b", {unit("c", {unit("e")}), unit("d", {unit("f")})});
        const auto b = NodeItem::create(u, u.id(), u.name());
        a->addChild(b);

        QCOMPARE(a->children()->size(), size_t(1));
        QCOMPARE(a->children()->at(0), b);
        QCOMPARE(b->parent(), a);
        QCOMPARE(b->children()->size(), size_t(2));
        for (const NodeItem::Ptr &child : *b->children()) {
            QCOMPARE(child->parent(), b);
            QCOMPARE(child->children()->size(), size_t(1));
            QCOMPARE(child->children()->at(0)->parent(), child);
            QVERIFY(!child->children()->at(0)->children());
        }
        // Going through the second child to its first reaches f, so the nodes keep the order of
        // the record's children.
        QCOMPARE(b->children()->at(1)->children()->at(0)->id(), QStringLiteral("f"));

        // A copy shares the children list and the parent.
        const auto copy = b->copyWith({.name = QStringLiteral("B2")});
        QCOMPARE(copy->children(), b->children());
        QCOMPARE(copy->parent(), a);
    }

    // Both a and b are named; the unnamed c one level further down is enough to make the call
    // throw.
    void addChildNeedsNamedSubUnits()
    {
        const auto a = NodeItem::create(unit("a"), QStringLiteral("a"), QStringLiteral("A"));
        const OrgUnit u("b", QStringLiteral("B"), "t", std::nullopt, {OrgUnit("c", std::nullopt, "t")});
        QVERIFY_THROWS_EXCEPTION(RecordError, a->addChild(NodeItem::create(u, u.id(), u.name())));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrganisationRecords)
#include "tst_organisation_records.moc"
