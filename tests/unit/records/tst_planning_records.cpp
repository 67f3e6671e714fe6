/*
 * Checks how planning records turn from JSON into objects and back: cases, case types, mileage
 * reports, vehicle assignments and the date-times inside them. Three sample texts serve as valid
 * input; the helpers change one member of a sample, parse the text and hand its root to the
 * record's fromJson. Table-driven tests come in pairs, where a function ending in _data fills rows
 * and its partner fetches them by column name. Further tests cover copying, equality, hashing and
 * the conversion to chart assignments. Two tests read fixture files, so they also depend on the
 * contents of those files.
 */
#include "models/case_record.h"
#include "models/mileage_report.h"
#include "models/vehicle_assignment.h"
#include "record_test_util.h"

#include <QTest>

using namespace records_test;
using Reader = std::function<void(simdjson::dom::element)>;
// Registers the function type with Qt's meta-type system, so that rejects_data can store a reader
// in a table row and rejects can fetch it. The macro specializes a Qt template and therefore has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Reader)

namespace {

// Mixes null members (EnclosingCaseId, CaseStatusId) with an empty Comment, so one text shows that
// null and empty are kept apart. It has to stay valid: the rejection rows change one member and
// expect the error to name that member.
const QByteArray kCase = R"({"Id":41,"TenantId":"ten-1","Name":"Brake check","VehicleId":"veh-1","VehicleName":"Sprinter 1",
 "CaseTypeId":2,"CaseTypeName":"Service","EnclosingCaseId":null,"EnclosingCaseName":null,"Mileage":120500,"MileageUnit":"km",
 "StartTime":"2026-12-15T08:00:00","ExpectedEndTime":"2026-12-15T12:00:00","EndTime":"2026-12-15T11:30:00","CaseStatusId":null,
 "Comment":"","DetailedDescription":"Front brakes squeal","AssigneeId":"team-1","AssigneeType":1,"AssigneeName":"Workshop"})";

// Value is written as an integer here on purpose for the tests: the expected body has 120500.0,
// which shows that the report holds it as a real number. VehicleName is null because that member
// may be absent.
const QByteArray kReport = R"({"Id":5,"TenantId":"ten-1","VehicleId":"veh-1","VehicleName":null,"Time":"2026-12-15T08:00:00Z",
 "MeasuringUnit":"km","Value":120500,"Comment":""})";

// Holds a value for each member that the expected body lists, so defaults play no part in tests
// that use it unchanged.
const QByteArray kEntry = R"({"TenantId":"ten-1","VehicleId":"veh-1","FromTime":"2026-12-15T08:00:00","ToTime":"2026-12-15T17:00:00",
 "Description":"Site visit","AssignedToId":"team-1","AssigneeType":2,"Id":7,"VehicleName":"Sprinter 1","AssigneeName":"Blue team",
 "AssigneeTypeName":"Team"})";

// `base` with one member replaced (or removed, when value is empty).
QByteArray with(const QByteArray &base, const char *key, const QByteArray &value)
{
    // The sample is parsed afresh on each call and the constant itself stays unchanged, so rows
    // can't influence one another.
    json::Object o = parse(base)->toValue().toObject();
    // Empty bytes mean removal, so a JSON null has to be passed as the text null and a JSON string
    // with its own quotes. For example, "null" for EndTime keeps the key with a null value, while
    // "" for Id drops the key.
    if (value.isEmpty())
        o = o.without(QString::fromLatin1(key));
    else
        o.insert(QLatin1String(key), parse(value)->toValue());
    return json::write(o);
}

// R can't be deduced from the argument, so callers name it. The document is kept in a local
// because a simdjson element points into the parsed document; it is gone after the return, so the
// record must not refer to it.
template <typename R>
R read(const QByteArray &text)
{
    const auto doc = parse(text);
    return R::fromJson(doc->root());
}

// Hides the record type behind one function type, which lets readers for different records share a
// table column. The record read is thrown away, since these readers matter only for the error they
// raise.
template <typename R>
Reader reader()
{
    return [](simdjson::dom::element e) { R::fromJson(e); };
}

// Precondition: the text is a time that CivilDateTime accepts, because the optional is
// dereferenced without a check. Goes through the std::string_view form of parse, while the table
// tests pass a QString.
CivilDateTime at(const char *text)
{
    return *CivilDateTime::parse(std::string_view(text));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it runs
// before its partner, which is then called once for each row.
class TestPlanningRecords : public QObject {
    Q_OBJECT

private slots:
    // The written form has three fraction digits, or six when the microseconds need them, and ends
    // in Z for UTC or in nothing for local time. An offset is not kept as such.
    void timesRoundTrip_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("written");
        QTest::newRow("local stays local") << "2022-03-01T08:00:00" << "2022-03-01T08:00:00.000";
        QTest::newRow("Z stays UTC") << "2022-03-01T08:00:00Z" << "2022-03-01T08:00:00.000Z";
        // A positive offset is subtracted: 08:00 at +02:00 is 06:00 UTC.
        QTest::newRow("offset folded into UTC") << "2026-12-15T08:00:00+02:00" << "2026-12-15T06:00:00.000Z";
        // 01:30 minus two hours is 23:30 on the day before, and 2022 is no leap year, so the date
        // becomes 28 February.
        QTest::newRow("offset across midnight and month") << "2022-03-01T01:30:00+02:00" << "2022-02-28T23:30:00.000Z";
        // A negative offset is added: 20:00 plus 5:30 is 25:30, which is 01:30 on the next day and
        // so in the next year.
        QTest::newRow("negative offset across the year") << "2026-12-31T20:00:00-05:30" << "2027-01-01T01:30:00.000Z";
        QTest::newRow("leap day") << "2024-02-29T00:00:00" << "2024-02-29T00:00:00.000";
        // The digits are a decimal fraction, not a count of milliseconds: .5 is half a second and
        // is written as .500, not .005.
        QTest::newRow("short fraction") << "2022-03-01T08:00:00.5" << "2022-03-01T08:00:00.500";
        QTest::newRow("microseconds kept") << "2022-03-01T08:00:00.123456Z" << "2022-03-01T08:00:00.123456Z";
        QTest::newRow("zero microseconds dropped") << "2022-03-01T08:00:00.123000" << "2022-03-01T08:00:00.123";
        // The seventh digit is cut off, not rounded; rounding .1234569 would give .123457.
        QTest::newRow("digits past microseconds dropped") << "2022-03-01T08:00:00.1234569" << "2022-03-01T08:00:00.123456";
    }
    void timesRoundTrip()
    {
        QFETCH(QString, input);
        QFETCH(QString, written);
        const std::optional<CivilDateTime> t = CivilDateTime::parse(input);
        // QVERIFY leaves the function on failure, so the dereference below is not reached with an
        // empty optional.
        QVERIFY(t);
        QCOMPARE(t->toString(), written);
        QCOMPARE(CivilDateTime::parse(written), t); // what is written reads back the same
    }

    void timesRejected_data()
    {
        QTest::addColumn<QString>("input");
        // Covers incomplete texts, wrong separators, days and times that don't exist, a lower-case
        // z, malformed offsets and trailing text. In the last two the text is well formed but the
        // UTC result leaves the four-digit years: 23:00 plus two hours falls in year 10000, and
        // 00:30 minus one hour falls before year 0.
        for (const char *text : {"", "2022-03-01", "2022-03-01 08:00:00", "2022-03-01T08:00", "2022-02-30T08:00:00",
                                 "2023-02-29T08:00:00", "2022-13-01T08:00:00", "2022-03-01T24:00:00", "2022-03-01T08:60:00",
                                 "2022-03-01T08:00:60", "2022-03-01T08:00:00.", "2022-03-01T08:00:00z",
                                 "2022-03-01T08:00:00+0200", "2022-03-01T08:00:00+02", "2022-03-01T08:00:00Zjunk",
                                 "2022-03-01T08:00:00+24:00", "+2022-03-01T08:00:00", "2022-3-01T08:00:00",
                                 "9999-12-31T23:00:00-02:00", "0000-01-01T00:30:00+01:00"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void timesRejected()
    {
        QFETCH(QString, input);
        // A bad text is reported by an empty optional, not by an exception as with the record
        // readers.
        QVERIFY(!CivilDateTime::parse(input));
    }

    void timesToQDateTime()
    {
        // The sample stops at milliseconds because QDateTime holds nothing finer.
        const QDateTime utc = at("2026-12-15T06:00:00.250Z").toQDateTime();
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        QCOMPARE(utc, QDateTime(QDate(2026, 12, 15), QTime(6, 0, 0, 250), Qt::UTC));
        const QDateTime local = at("2026-12-15T08:00:00").toQDateTime();
        QCOMPARE(local.timeSpec(), Qt::LocalTime);
        // Compares the wall-clock time and not an instant, so the result doesn't depend on the
        // time zone of the machine.
        QCOMPARE(local.time(), QTime(8, 0));
        QCOMPARE(CivilDateTime::fromQDateTime(local), at("2026-12-15T08:00:00"));
        QCOMPARE(CivilDateTime::fromQDateTime(utc), at("2026-12-15T06:00:00.250Z"));
    }

    void readsCases()
    {
        // The document has to outlive the reading, since the root element points into it.
        const auto doc = parse(fixture("cases.json"));
        const std::vector<Case> cases = listFromData<Case>(doc->root());
        // Guards the indexing below, because QCOMPARE returns on a mismatch. The size_t cast gives
        // both sides the same type.
        QCOMPARE(cases.size(), size_t(2));
        QCOMPARE(cases[0].mileage(), 120500);
        QVERIFY(!cases[0].enclosingCaseId());
        QCOMPARE(cases[0].startTime(), at("2026-12-15T08:00:00"));
        // The assignee type stays absent after reading; it turns into 0 only when a body is
        // written.
        QVERIFY(!cases[1].name() && !cases[1].tenantId() && !cases[1].assigneeType());
        QCOMPARE(cases[1].expectedEndTime().toString(), QStringLiteral("2026-12-16T07:00:00.000Z"));
    }

    // Bodies are compared as text, so key order and number form count as well as the values. They
    // are built while the table is filled, which leaves only the comparison to the test function.
    void writesBodies_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        // The writer sets the order of the keys: the input has Mileage before StartTime, the body
        // has it near the end.
        QTest::newRow("case: absent status and type as 0, absent ids and texts as null")
            << body(read<Case>(kCase).toJson())
            << R"({"Id":41,"TenantId":"ten-1","Name":"Brake check","VehicleId":"veh-1","VehicleName":"Sprinter 1","CaseTypeId":2,"CaseTypeName":"Service","EnclosingCaseId":null,"EnclosingCaseName":null,"StartTime":"2026-12-15T08:00:00.000","ExpectedEndTime":"2026-12-15T12:00:00.000","EndTime":"2026-12-15T11:30:00.000","CaseStatusId":0,"Comment":"","DetailedDescription":"Front brakes squeal","AssigneeId":"team-1","AssigneeType":1,"AssigneeName":"Workshop","Mileage":120500,"MileageUnit":"km"})";
        // Shows which members a case can do without. Absent numbers are not treated alike: status
        // and assignee type become 0, while mileage and the enclosing case id become null.
        QTest::newRow("minimal case")
            << body(read<Case>(R"({"Id":0,"CaseTypeId":5,"StartTime":"2026-12-16T07:00:00Z","ExpectedEndTime":"2026-12-16T07:00:00Z","EndTime":"2026-12-16T07:00:00Z"})").toJson())
            << R"({"Id":0,"TenantId":null,"Name":null,"VehicleId":null,"VehicleName":null,"CaseTypeId":5,"CaseTypeName":null,"EnclosingCaseId":null,"EnclosingCaseName":null,"StartTime":"2026-12-16T07:00:00.000Z","ExpectedEndTime":"2026-12-16T07:00:00.000Z","EndTime":"2026-12-16T07:00:00.000Z","CaseStatusId":0,"Comment":null,"DetailedDescription":null,"AssigneeId":null,"AssigneeType":0,"AssigneeName":null,"Mileage":null,"MileageUnit":null})";
        // CausesAvailability is a text when present, as the next row shows, but the number 0 when
        // absent.
        QTest::newRow("case type without availability: 0 as numbers")
            << body(read<CaseType>(R"({"Id":3,"Name":"Repair","TenantId":"ten-1"})").toJson())
            << R"({"Id":3,"Name":"Repair","TenantId":"ten-1","CausesAvailabilityId":0,"CausesAvailability":0})";
        QTest::newRow("case type with availability")
            << body(read<CaseType>(R"({"Id":3,"Name":"Repair","TenantId":"ten-1","CausesAvailabilityId":1,"CausesAvailability":"In repair"})").toJson())
            << R"({"Id":3,"Name":"Repair","TenantId":"ten-1","CausesAvailabilityId":1,"CausesAvailability":"In repair"})";
        QTest::newRow("mileage report: value as a real")
            << body(read<MileageReport>(kReport).toJson())
            << R"({"Id":5,"TenantId":"ten-1","VehicleId":"veh-1","VehicleName":null,"Time":"2026-12-15T08:00:00.000Z","MeasuringUnit":"km","Value":120500.0,"Comment":""})";
        QTest::newRow("calendar entry")
            << body(read<VehicleAssignment>(kEntry).toJson())
            << R"({"TenantId":"ten-1","VehicleId":"veh-1","FromTime":"2026-12-15T08:00:00.000","ToTime":"2026-12-15T17:00:00.000","Description":"Site visit","AssignedToId":"team-1","AssigneeType":2,"Id":7,"VehicleName":"Sprinter 1","AssigneeName":"Blue team","AssigneeTypeName":"Team"})";
        // Reading replaces missing members, and the null Description, with empty texts and 0, so
        // no null reaches the body.
        QTest::newRow("calendar entry with only its times: defaults")
            << body(read<VehicleAssignment>(R"({"FromTime":"2022-03-01T08:00:00","ToTime":"2022-03-01T17:00:00","Description":null})").toJson())
            << R"({"TenantId":"","VehicleId":"","FromTime":"2022-03-01T08:00:00.000","ToTime":"2022-03-01T17:00:00.000","Description":"","AssignedToId":"","AssigneeType":0,"Id":0,"VehicleName":"","AssigneeName":"","AssigneeTypeName":""})";
        // Built directly, the entry skips the defaults of the reader: the tenant id and the two
        // assignee names stay absent and are written as null, while the other texts left out are
        // written as empty.
        QTest::newRow("calendar entry built without names: null")
            << body(VehicleAssignment({.vehicleId = "veh-1", .fromTime = at("2022-03-01T08:00:00Z"), .toTime = at("2022-03-01T09:00:00Z")}).toJson())
            << R"({"TenantId":null,"VehicleId":"veh-1","FromTime":"2022-03-01T08:00:00.000Z","ToTime":"2022-03-01T09:00:00.000Z","Description":"","AssignedToId":"","AssigneeType":0,"Id":0,"VehicleName":"","AssigneeName":null,"AssigneeTypeName":null})";
    }
    void writesBodies()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    // The key column is the member that the error has to name. The problem column may be
    // shortened, as in "is null" where the full reason goes on with the expected type.
    void rejects_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("problem");
        const Reader c = reader<Case>(), m = reader<MileageReport>(), v = reader<VehicleAssignment>();
        QTest::newRow("case end time null") << with(kCase, "EndTime", "null") << c << "EndTime" << "is null";
        // This is text, so the type check passes and the date-time parser is what refuses it.
        QTest::newRow("case start time not ISO") << with(kCase, "StartTime", R"("15.12.2026 08:00")") << c << "StartTime" << "not an ISO-8601";
        QTest::newRow("case start time a number") << with(kCase, "StartTime", "1765785600") << c << "StartTime" << "is integer";
        QTest::newRow("case id missing") << with(kCase, "Id", "") << c << "Id" << "is missing";
        // The way the number is written decides, not its value: 3.0 is whole but still counts as a
        // real.
        QTest::newRow("case type id 3.0") << with(kCase, "CaseTypeId", "3.0") << c << "CaseTypeId" << "is real";
        QTest::newRow("case mileage as text") << with(kCase, "Mileage", R"("12")") << c << "Mileage" << "is string";
        QTest::newRow("case type name missing") << QByteArray(R"({"Id":3,"TenantId":"t"})") << reader<CaseType>() << "Name" << "is missing";
        QTest::newRow("case type availability id real") << QByteArray(R"({"Id":3,"Name":"n","TenantId":"t","CausesAvailabilityId":1.0})") << reader<CaseType>() << "CausesAvailabilityId" << "is real";
        QTest::newRow("report value as text") << with(kReport, "Value", R"("12")") << m << "Value" << "is string; expected number";
        // A report needs its comment as text, whereas a case may lack one.
        QTest::newRow("report comment null") << with(kReport, "Comment", "null") << m << "Comment" << "is null";
        QTest::newRow("report time missing") << with(kReport, "Time", "") << m << "Time" << "is missing";
        QTest::newRow("entry without from time") << with(kEntry, "FromTime", "") << v << "FromTime" << "is missing";
        QTest::newRow("entry to time null") << with(kEntry, "ToTime", "null") << v << "ToTime" << "is null";
        QTest::newRow("entry assignee type as text") << with(kEntry, "AssigneeType", R"("1")") << v << "AssigneeType" << "is string";
        QTest::newRow("entry id 7.0") << with(kEntry, "Id", "7.0") << v << "Id" << "is real";
        QTest::newRow("entry vehicle id a number") << with(kEntry, "VehicleId", "1") << v << "VehicleId" << "is integer";
    }
    void rejects()
    {
        QFETCH(QByteArray, input);
        // This local hides the read template above for the rest of the function.
        QFETCH(Reader, read);
        QFETCH(QString, key);
        QFETCH(QString, problem);
        VERIFY_READING_FAILS(input, read, key, problem);
    }

    void caseListFailsOnOneBadCase()
    {
        // The first element is valid and the second is not. As indexes start at 0, the error has
        // to say Case[1].
        const QByteArray text = "{\"Data\":[" + kCase + "," + with(kCase, "EndTime", "null") + "]}";
        const auto error = readingError(text, [](auto e) { listFromData<Case>(e); });
        QVERIFY(error);
        QCOMPARE(error->reason(), QStringLiteral("Case[1]: \"EndTime\" is null; expected date-time text"));
    }

    // Unlike the integer ids, Value takes any number form; 1.25e2 is read as 125.
    void reportValueAnyNumber()
    {
        QCOMPARE(read<MileageReport>(with(kReport, "Value", "12")).value(), 12.0);
        QCOMPARE(read<MileageReport>(with(kReport, "Value", "12.0")).value(), 12.0);
        QCOMPARE(read<MileageReport>(with(kReport, "Value", "1.25e2")).value(), 125.0);
    }

    void caseCopiesAndEquality()
    {
        const Case c = read<Case>(kCase);
        // Changes use names of their own: description sets the detailed description and leaves the
        // comment alone.
        const Case described = c.copyWith({.description = QStringLiteral("Rear brakes too")});
        QCOMPARE(described.detailedDescription(), QStringLiteral("Rear brakes too"));
        QVERIFY(body(described.toJson()).contains(R"("DetailedDescription":"Rear brakes too")"));
        QCOMPARE(described.comment(), c.comment());

        // A copy without changes equals its source, and equal cases need equal hashes to work as
        // keys in Qt's hashed containers.
        QCOMPARE(c.copyWith({}), c);
        QCOMPARE(qHash(c.copyWith({})), qHash(c));
        // Cases compare by their fields: a list with a changed case is a new list.
        QVERIFY(!(described == c));
        // Moves only the end, from 11:30 to 11:45, which is enough to make the cases unequal.
        QVERIFY(!(c.copyWith({.endDate = at("2026-12-15T11:45:00")}) == c));

        const Case moved = c.copyWith({.startDate = at("2026-12-16T08:00:00"), .caseTypeId = 7});
        QCOMPARE(moved.startTime(), at("2026-12-16T08:00:00"));
        QCOMPARE(moved.caseTypeId(), 7);
        QCOMPARE(moved.caseTypeName(), c.caseTypeName()); // taken over, not derived
    }

    void otherCopies()
    {
        const MileageReport r = read<MileageReport>(kReport);
        // Here mileage sets the value and date sets the time; id and unit come from the source.
        const MileageReport changed = r.copyWith({.mileage = 130000, .date = at("2026-12-20T09:00:00")});
        QCOMPARE(changed.value(), 130000.0);
        QCOMPARE(changed.time(), at("2026-12-20T09:00:00"));
        QCOMPARE(changed.id(), r.id());
        QCOMPARE(changed.measuringUnit(), r.measuringUnit());

        const CaseType t = read<CaseType>(R"({"Id":3,"Name":"Repair","TenantId":"ten-1"})");
        // Fills in an availability id that the source lacks, so a copy can add a value as well as
        // replace one.
        const CaseType renamed = t.copyWith({.name = QStringLiteral("Service"), .causesAvailabilityId = 1});
        QCOMPARE(renamed.name(), QStringLiteral("Service"));
        QCOMPARE(renamed.causesAvailabilityId(), 1);
        QCOMPARE(renamed.id(), 3);
        QCOMPARE(renamed.tenantId(), QStringLiteral("ten-1"));

        const VehicleAssignment e = read<VehicleAssignment>(kEntry);
        const VehicleAssignment moved = e.copyWith({.vehicleId = QStringLiteral("veh-2"),
                                                    .fromTime = at("2026-12-16T08:00:00"),
                                                    .toTime = at("2026-12-16T10:00:00")});
        QCOMPARE(moved.vehicleId(), QStringLiteral("veh-2"));
        QCOMPARE(moved.fromTime(), at("2026-12-16T08:00:00"));
        QCOMPARE(moved.id(), e.id());
        QCOMPARE(moved.description(), e.description());
        QCOMPARE(moved.assigneeType(), e.assigneeType());
        QCOMPARE(moved.vehicleName(), e.vehicleName());
        QCOMPARE(moved.assigneeName(), e.assigneeName());
        QCOMPARE(moved.assigneeTypeName(), e.assigneeTypeName());
    }

    void chartAssignments()
    {
        // The chart takes its label from the assignee name and its resource from the vehicle id,
        // so entries are grouped by vehicle and not by assignee.
        const Assignment a = Assignment::fromVehicleAssignment(read<VehicleAssignment>(kEntry));
        QCOMPARE(a.id(), 7);
        QCOMPARE(a.label(), QStringLiteral("Blue team"));
        QCOMPARE(a.resourceId(), QStringLiteral("veh-1"));
        QCOMPARE(a.start(), at("2026-12-15T08:00:00"));
        QCOMPARE(a.end(), at("2026-12-15T17:00:00"));
        // Read entries always carry a name; one built without fails.
        QCOMPARE(Assignment::fromVehicleAssignment(read<VehicleAssignment>(R"({"FromTime":"2022-03-01T08:00:00","ToTime":"2022-03-01T17:00:00"})")).label(), QString());
        // An empty name is accepted, as just shown, but an absent one throws. Default Fields leave
        // the name absent, which reading can't do because it fills in an empty text.
        QVERIFY_THROWS_EXCEPTION(RecordError, Assignment::fromVehicleAssignment(VehicleAssignment(VehicleAssignment::Fields{})));
    }

    void readsCalendarFixture()
    {
        const auto doc = parse(fixture("calendar.json"));
        const std::vector<VehicleAssignment> entries = listFromData<VehicleAssignment>(doc->root());
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[0].assigneeName(), QStringLiteral("Blue team"));
        // The second entry shows the reader's defaults on file data: 0 for numbers and an empty
        // tenant id.
        QCOMPARE(entries[1].id(), 0);
        QCOMPARE(entries[1].assigneeType(), 0);
        QCOMPARE(entries[1].tenantId(), QString());
        QVERIFY(!entries[1].fromTime().isUtc());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPlanningRecords)
#include "tst_planning_records.moc"
