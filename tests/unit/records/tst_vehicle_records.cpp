/*
 * Checks how vehicles and their lookup records (pool, vehicle type, general status, availability)
 * are read from JSON, written, compared and copied. A sample vehicle is the base; helpers swap one
 * member and read the result, and table rows carry the variants to the test functions. List tests
 * go through listFromData, which takes the array under Data and reports the position of a bad
 * element. What is written differs from what is read in key names and number form, so the two
 * directions are tested apart. Some tests compare against fixture files and rely on the order of
 * their elements.
 */
#include "models/vehicle.h"
#include "record_test_util.h"

#include <QTest>

using namespace records_test;
using Reader = std::function<void(simdjson::dom::element)>;
// Both types travel as table columns: readers in rejects_data, and sets of changes in
// equality_data. The macros must stay outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Vehicle::Changes)

namespace {

// The type, status and availability ids are numbers here, although the written body has them as
// texts. The name Sprinter occurs in two members, which listFailsOnOneBadElement uses to check
// that errors don't quote the input.
const QByteArray kVehicle = R"({"Id":"veh-1","DisplayName":"Sprinter 1","LicencePlate":"M-VT 101","VIN":"W1","Model":"Sprinter",
 "Type":"Van","TenantId":"ten-1","PoolId":"pool-1","VehicleTypeId":3,"GeneralStatusId":1,"AvailabilityId":2,
 "PoolName":"North","VehicleTypeName":"Transporter","GeneralStatusName":"Active","Availability":"Available"})";

// The vehicle above with one member replaced (or removed, when value is empty).
QByteArray vehicleWith(const char *key, const QByteArray &value)
{
    // Empty bytes remove the member; a null has to be passed as the text null. Since the value is
    // parsed as JSON, a string needs its own quotes, as in R"("3")".
    const auto doc = parse(kVehicle);
    json::Object o = doc->toValue().toObject();
    if (value.isEmpty())
        o = o.without(QString::fromLatin1(key));
    else
        o.insert(QLatin1String(key), parse(value)->toValue());
    return json::write(o);
}

// Keeps the document in a local while fromJson runs, because the root element points into it.
Vehicle readVehicle(const QByteArray &text)
{
    const auto doc = parse(text);
    return Vehicle::fromJson(doc->root());
}

} // namespace

// Qt Test calls the private slots; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestVehicleRecords : public QObject {
    Q_OBJECT

private slots:
    void readsVehicleListWithLookups()
    {
        const auto doc = parse(fixture("vehicles.json"));
        const std::vector<Vehicle> vehicles = listFromData<Vehicle>(doc->root());
        QCOMPARE(vehicles.size(), size_t(2));

        // Refers into the vector, which stays unchanged for the rest of the test.
        const Vehicle &v = vehicles[0];
        QCOMPARE(v.id(), QStringLiteral("veh-1"));
        QCOMPARE(v.type(), QStringLiteral("Van"));
        QCOMPARE(v.vehicleTypeId(), 3);
        QCOMPARE(v.poolName(), QStringLiteral("North"));
        QVERIFY(!vehicles[1].displayName().has_value());
        QVERIFY(!vehicles[1].vin().has_value());

        // The lookup records the reader builds are found among the lists the service sends.
        const auto pools = parse(fixture("pools.json"));
        // The lists are compared with lookups that the vehicle puts together from its own ids and
        // names, so the fixture files have to agree with one another.
        const std::vector<Pool> poolList = listFromData<Pool>(pools->root());
        QCOMPARE(v.pool(), poolList[0]);
        QCOMPARE(vehicles[1].pool(), poolList[1]);
        // The dereference is covered by the comparison above, which ends the test if the pool is
        // absent or different.
        QCOMPARE(qHash(*v.pool()), qHash(poolList[0]));
        const auto availabilities = parse(fixture("availabilities.json"));
        const std::vector<Availability> availabilityList = Availability::listFromJson(availabilities->root());
        // The positions are crossed: the first vehicle has the second availability and the second
        // vehicle has the first.
        QCOMPARE(v.availabilityObject(), availabilityList[1]);
        QCOMPARE(vehicles[1].availabilityObject(), availabilityList[0]);
        // The tenant id is the vehicle's own, since the JSON carries no separate tenant for the
        // type. A general status has no tenant at all.
        QCOMPARE(v.vehicleType(), VehicleType(3, "Transporter", "ten-1"));
        QCOMPARE(v.generalStatus(), GeneralStatus(1, "Active"));
    }

    // The expected bodies are compared as text, so key order and quotes count.
    void writesBodies_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        // Apart from the key and the left-out pool name, the three integer ids change form: 3 is
        // read as a number and written as "3".
        QTest::newRow("full, type under lower-case key, no pool name")
            << kVehicle
            << R"({"Id":"veh-1","DisplayName":"Sprinter 1","LicencePlate":"M-VT 101","VIN":"W1","Model":"Sprinter","type":"Van","TenantId":"ten-1","PoolId":"pool-1","VehicleTypeId":"3","GeneralStatusId":"1","AvailabilityId":"2","VehicleTypeName":"Transporter","GeneralStatusName":"Active","Availability":"Available"})";
        // DisplayName is null while LicencePlate, VIN, Model and Type are missing; both kinds of
        // absence end as empty text. Cases differ here, as they write null.
        QTest::newRow("absent texts as empty texts")
            << QByteArray(R"({"Id":"veh-1","DisplayName":null,"TenantId":"ten-1","PoolId":"pool-1","VehicleTypeId":3,"GeneralStatusId":1,
                 "AvailabilityId":2,"PoolName":"North","VehicleTypeName":"Transporter","GeneralStatusName":"Active","Availability":"Available"})")
            << R"({"Id":"veh-1","DisplayName":"","LicencePlate":"","VIN":"","Model":"","type":"","TenantId":"ten-1","PoolId":"pool-1","VehicleTypeId":"3","GeneralStatusId":"1","AvailabilityId":"2","VehicleTypeName":"Transporter","GeneralStatusName":"Active","Availability":"Available"})";
    }
    void writesBodies()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        const Vehicle v = readVehicle(input);
        QCOMPARE(body(v.toMap()), expected);
    }

    void writesLookupBodies()
    {
        // Ids become texts here too, but the Count of a statistic below stays a number.
        QCOMPARE(body(VehicleType(3, "Transporter", "ten-1").toMap()), R"({"Id":"3","Name":"Transporter","TenantId":"ten-1"})");
        QCOMPARE(body(Pool("pool-1", "North", "ten-1").toMap()), R"({"Id":"pool-1","Name":"North","TenantId":"ten-1"})");
        QCOMPARE(body(Availability(2, "Available").toMap()), R"({"Id":"2","Name":"Available"})");
        QCOMPARE(body(VehicleStat("Available", "Active", 12).toJson()), R"({"Availability":"Available","GeneralStatus":"Active","Count":12})");
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("problem");

        // Named once because many rows share it. It drops the vehicle, as only the error is of
        // interest.
        const Reader vehicle = [](simdjson::dom::element e) { Vehicle::fromJson(e); };
        QTest::newRow("vehicle id missing") << vehicleWith("Id", "") << vehicle << "Id" << "is missing; expected text";
        QTest::newRow("vehicle pool name null") << vehicleWith("PoolName", "null") << vehicle << "PoolName" << "is null";
        QTest::newRow("vehicle availability name missing") << vehicleWith("Availability", "") << vehicle << "Availability" << "is missing";
        // The reader insists on a number although the writer produces text, so a written body
        // can't be fed back into fromJson.
        QTest::newRow("vehicle type id as text") << vehicleWith("VehicleTypeId", R"("3")") << vehicle << "VehicleTypeId" << "is string; expected integer";
        QTest::newRow("vehicle type id 3.0") << vehicleWith("VehicleTypeId", "3.0") << vehicle << "VehicleTypeId" << "is real; expected integer";
        // 1e2 equals 100, but the exponent makes it a real in JSON parsing, so it is refused like
        // 3.0.
        QTest::newRow("vehicle type id 1e2") << vehicleWith("VehicleTypeId", "1e2") << vehicle << "VehicleTypeId" << "is real";
        // The number is 2 to the power of 64 minus 1, which simdjson still parses as an unsigned
        // integer, so the failure is about range and not about syntax. It is put in as bytes and
        // so doesn't pass through the JSON values that vehicleWith uses.
        QTest::newRow("vehicle type id beyond 64 bits") << QByteArray(kVehicle).replace("\"VehicleTypeId\":3", "\"VehicleTypeId\":18446744073709551615") << vehicle << "VehicleTypeId" << "out of range";
        // An optional member may be null or missing, but a value of another type is still an
        // error.
        QTest::newRow("optional text of another type") << vehicleWith("DisplayName", "42") << vehicle << "DisplayName" << "is integer; expected text";
        // The key is empty because the record as a whole is wrong and not one of its members.
        QTest::newRow("vehicle not an object") << QByteArray("[1]") << vehicle << "" << "is array; expected object";

        // The lambda is wrapped in Reader explicitly, because a row value must have exactly the
        // type of its column.
        QTest::newRow("pool name missing") << QByteArray(R"({"Id":"p","TenantId":"t"})")
                                           << Reader([](auto e) { Pool::fromJson(e); }) << "Name" << "is missing";
        QTest::newRow("vehicle type id real") << QByteArray(R"({"Id":1.5,"Name":"n","TenantId":"t"})")
                                              << Reader([](auto e) { VehicleType::fromJson(e); }) << "Id" << "is real";
        QTest::newRow("general status name null") << QByteArray(R"({"Id":1,"Name":null})")
                                                  << Reader([](auto e) { GeneralStatus::fromJson(e); }) << "Name" << "is null";
        QTest::newRow("availability id text") << QByteArray(R"({"Id":"1","Name":"n"})")
                                              << Reader([](auto e) { Availability::fromJson(e); }) << "Id" << "is string";
        QTest::newRow("stat count real") << QByteArray(R"({"Availability":"a","GeneralStatus":"g","Count":2.0})")
                                         << Reader([](auto e) { VehicleStat::fromJson(e); }) << "Count" << "is real";
    }
    void rejects()
    {
        QFETCH(QByteArray, input);
        QFETCH(Reader, read);
        QFETCH(QString, key);
        QFETCH(QString, problem);
        VERIFY_READING_FAILS(input, read, key, problem);
    }

    // One bad element fails the list, and the error says which element.
    void listFailsOnOneBadElement_data()
    {
        // The record column tells two levels apart: Vehicle[1] for a bad element, counted from 0,
        // and Vehicle list when the data around the elements is wrong.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        QTest::newRow("second vehicle without pool name")
            << "{\"Data\":[" + kVehicle + "," + vehicleWith("PoolName", "null") + "]}" << "Vehicle[1]" << "PoolName";
        // The number 7 has no members to name, so the position is given and the key is empty.
        QTest::newRow("element not an object") << "{\"Data\":[" + kVehicle + ",7]}" << "Vehicle[1]" << "";
        QTest::newRow("Data not an array") << QByteArray(R"({"Data":{}})") << "Vehicle list" << "Data";
        // The array has to sit under Data in an object; a bare one is refused even though its
        // element is valid.
        QTest::newRow("bare array") << "[" + kVehicle + "]" << "Vehicle list" << "";
    }
    void listFailsOnOneBadElement()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, record);
        QFETCH(QString, key);
        const auto error = readingError(input, [](auto e) { listFromData<Vehicle>(e); });
        // Stops here if the reading succeeded, before the error is dereferenced.
        QVERIFY(error);
        QCOMPARE(error->record(), record);
        QCOMPARE(error->key(), key);
        QVERIFY(!error->reason().contains("Sprinter")); // never the input itself
    }

    // Repeated texts are shared across a list; many distinct ones (the pool grows, hashes collide)
    // must still each come back as read.
    void sharedTextsStayDistinct()
    {
        QByteArray text = "{\"Data\":[";
        // The second half repeats the names of the first: vehicle 7 and vehicle 1507 both get
        // pool-7, so shared and distinct texts meet in one list.
        for (int i = 0; i < 3000; ++i) {
            const QByteArray n = QByteArray::number(i % 1500); // every name twice
            // The search text includes the quotes, so just the value North is replaced and no part
            // of a longer text.
            text += (i ? "," : "") + vehicleWith("PoolId", "\"pool-" + n + "\"").replace("\"North\"", "\"Pool name " + n + "\"");
        }
        const auto doc = parse(text + "]}");
        const std::vector<Vehicle> vehicles = listFromData<Vehicle>(doc->root());
        QCOMPARE(vehicles.size(), size_t(3000));
        // The expected names are worked out from the index again, so a text handed to the wrong
        // vehicle shows up at once.
        for (int i = 0; i < 3000; ++i) {
            const QString n = QString::number(i % 1500);
            QCOMPARE(vehicles[i].poolId(), "pool-" + n);
            QCOMPARE(vehicles[i].poolName(), "Pool name " + n);
        }
    }

    void missingOrNullDataIsEmpty()
    {
        // Absence counts as an empty list, but a Data member of another type is an error, as the
        // object in the table above shows. The parsed document is a temporary that lasts until the
        // end of the statement, long enough for the reading.
        for (const char *text : {"{}", R"({"Data":null})", R"({"Data":[]})"})
            QVERIFY(listFromData<Vehicle>(parse(text)->root()).empty());
    }

    void equality_data()
    {
        QTest::addColumn<Vehicle::Changes>("changes");
        QTest::addColumn<bool>("equal");
        // The pool name is left out of the comparison, so vehicles that differ in it alone are
        // equal and must also hash alike. The availability name below does count.
        QTest::newRow("pool name only") << Vehicle::Changes{.poolName = QStringLiteral("Elsewhere")} << true;
        QTest::newRow("no change") << Vehicle::Changes{} << true;
        QTest::newRow("availability name") << Vehicle::Changes{.availability = QStringLiteral("Booked")} << false;
        QTest::newRow("licence plate") << Vehicle::Changes{.licencePlate = QStringLiteral("X")} << false;
        QTest::newRow("vehicle type id") << Vehicle::Changes{.vehicleTypeId = 9} << false;
    }
    void equality()
    {
        QFETCH(Vehicle::Changes, changes);
        QFETCH(bool, equal);
        const Vehicle a = readVehicle(kVehicle);
        // Comparing a copy with its source means that they differ by the listed change and nothing
        // else.
        const Vehicle b = a.copyWith(changes);
        QCOMPARE(a == b, equal);
        // Equal vehicles must have equal hashes for hashed containers to work. Different hashes
        // for unequal vehicles are more than such containers need; they are asked for here to
        // notice a field missing from the hash.
        if (equal)
            QCOMPARE(qHash(a), qHash(b));
        else // every field the comparison reads goes into the hash
            QVERIFY(qHash(a) != qHash(b));
    }

    void copies()
    {
        const Vehicle v = readVehicle(kVehicle);
        const Vehicle moved = v.copyWith({.poolId = QStringLiteral("pool-9"), .poolName = QStringLiteral("West")});
        // The pool isn't stored as a separate value to be changed: it follows the new id and name,
        // together with the unchanged tenant.
        QCOMPARE(moved.pool(), Pool("pool-9", "West", "ten-1"));
        QCOMPARE(moved.displayName(), v.displayName());
        QCOMPARE(v.pool(), Pool("pool-1", "North", "ten-1")); // the original is untouched

        // A vehicle the client builds without names has no lookup records.
        const Vehicle bare(Vehicle::Fields{.id = "v", .tenantId = "t", .poolId = "p"});
        // An id alone is not enough: the pool id is set, but without a pool name there is no pool.
        QVERIFY(!bare.pool() && !bare.vehicleType() && !bare.generalStatus() && !bare.availabilityObject());

        const Availability a(2, "Available");
        QCOMPARE(a.copyWith({.name = QStringLiteral("Booked")}), Availability(2, "Booked"));
        // With no changes given, the copy equals its source.
        QCOMPARE(a.copyWith({}), a);
        QCOMPARE(Pool("p", "n", "t").copyWith({.tenantId = QStringLiteral("u")}), Pool("p", "n", "u"));
    }

    void viewsReadProperties()
    {
        const auto doc = parse(fixture("vehicles.json"));
        // Copies the vehicle out of the temporary vector, which is gone after this statement; a
        // reference would be left dangling.
        const Vehicle v = listFromData<Vehicle>(doc->root())[1];
        const QMetaObject &mo = Vehicle::staticMetaObject;
        // Reads a property by name through the meta-object, the way views do, and not through the
        // C++ getter. The name is looked up at run time, so the compiler doesn't check it.
        const auto read = [&](const char *name) {
            return mo.property(mo.indexOfProperty(name)).readOnGadget(&v);
        };
        QCOMPARE(read("displayName").toString(), QString()); // absent reads as empty
        QCOMPARE(read("licencePlate").toString(), QStringLiteral("M-VT 102"));
        QCOMPARE(read("vehicleTypeId").toLongLong(), 4);
    }
};

// Runs without a GUI application. The moc include has to follow the class, because the generated
// code needs its full declaration.
QTEST_GUILESS_MAIN(TestVehicleRecords)
#include "tst_vehicle_records.moc"
