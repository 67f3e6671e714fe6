// The spreadsheet import's reading and templates: workbooks from three writers read to the same
// records, the header search and the required-field rule, and files that must be refused.

#include "services/bulk_import_dialog_state.h"
#include "services/excel_service.h"
#include "test_support.h"
#include "workbook_fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::TextCell;

namespace {

// Flattens each record to "key=value|key=value", in the order in which the record iterates. The
// expected strings therefore pin the order of the fields too, and a field without a value still
// shows, as in "Model=".
QStringList recordTexts(const ExcelImportResponse &response)
{
    QStringList out;
    for (const json::Object &record : response.records) {
        QStringList fields;
        for (const auto &[key, value] : record)
            fields.append(key + u'=' + value.toString());
        out.append(fields.join(u'|'));
    }
    return out;
}

// Reads and converts in one step. A refused file becomes a response with a text of its own, so a
// test that expects one of the excel_texts fails with a readable difference instead of
// dereferencing an empty result.
ExcelImportResponse readAs(const QByteArray &bytes, const std::vector<ColHeader> &format)
{
    ExcelService service;
    const auto workbook = service.readExcelFile(bytes);
    if (!workbook) {
        ExcelImportResponse none;
        none.hasError = true;
        none.errors = QStringList{QStringLiteral("(not a workbook)")};
        return none;
    }
    return service.getRecordsListFromExcel(*workbook, format);
}

// Rows and columns count from zero here: row 9 is row 10 of the sheet, column 1 is column B. Tests
// change single captions by index, so the order matters; index 2 is the e-mail.
std::vector<TextCell> personsHeader(int row, int column = 0)
{
    const char *titles[] = {"First Name", "Second Name", "Email", "Org. Unit"};
    std::vector<TextCell> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back({row, column + i, QString::fromUtf8(titles[i])});
    return cells;
}

// An empty value leaves its cell out of the sheet altogether, and the values after it keep their
// columns: {"Alan", "Turing", "", "Research"} writes A, B and D.
void addPerson(std::vector<TextCell> &cells, int row, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (!values[i].isEmpty())
            cells.push_back({row, i, values[i]});
    }
}

} // namespace

class TestExcelService : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs each slot with the slot of the same name ending in _data and runs it once per
    // row that one adds.
    void threeWritersReadTheSame_data();
    void threeWritersReadTheSame();
    void headerSearchAndRequiredFields_data();
    void headerSearchAndRequiredFields();
    void cellTexts_data();
    void cellTexts();
    void notAWorkbook_data();
    void notAWorkbook();
    void brokenWorkbooksNeedSupport_data();
    void brokenWorkbooksNeedSupport();
    void zipBombStopsAtTheByteBudget();
    void workbookWithoutSheets();
    void numberAndDateTexts();
    void templates();
    void uploadsWithNothingToImport_data();
    void uploadsWithNothingToImport();
    void uploadReadsOffTheWindowThread();
    void closingStopsTheReading();
};

void TestExcelService::threeWritersReadTheSame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("libxlsxwriter, shared strings") << fixtures::libxlsxwriterVehicles(false);
    QTest::newRow("libxlsxwriter, constant memory") << fixtures::libxlsxwriterVehicles(true);
    QTest::newRow("openpyxl") << fixtures::openpyxlVehicles();
    QTest::newRow("LibreOffice shapes") << fixtures::libreOfficeStyleVehicles();
}

void TestExcelService::threeWritersReadTheSame()
{
    QFETCH(QByteArray, bytes);
    // Without this check a fixture that could not be made would look like a file the reader
    // refused.
    QVERIFY2(!bytes.isEmpty(), "the fixture was not written");
    const ExcelImportResponse response = readAs(bytes, vehiclesListHeaderFormat());
    // Incomplete rows do not fail the import: hasError stays false while errors carries the text
    // about missing fields, and the complete rows are still delivered.
    QVERIFY(!response.hasError);
    QCOMPARE(response.errors, QStringList{excel_texts::missingFields});
    // The date, the fraction and the boolean are plain texts by now, the same for every writer.
    // Type and Model may be empty without costing the record, and "depot north" keeps its lower
    // case because the reading does not normalise names.
    const QStringList expected{
        "DisplayName=Van 1|LicencePlate=123|VIN=VIN0001|Type=2026-03-01|Model=3.5|PoolId=Depot North|"
        "VehicleTypeId=Van|GeneralStatusId=Active|AvailabilityId=TRUE",
        "DisplayName=Truck 7|LicencePlate=AB-12-CD|VIN=VIN0002|Type=|Model=|PoolId=Depot South|"
        "VehicleTypeId=Truck|GeneralStatusId=Idle|AvailabilityId=Available",
        "DisplayName=Car 3|LicencePlate=4711|VIN=VIN0003|Type=Sedan|Model=|PoolId=depot north|"
        "VehicleTypeId=Car|GeneralStatusId=Active|AvailabilityId=Available",
    };
    QCOMPARE(recordTexts(response), expected);
    // The row numbers are kept so that a record can be traced back to the sheet. Records from 4, 5
    // and 7 and the skipped rows 6 and 8 account for rows 4 to 8 without a gap.
    QCOMPARE(response.recordRows, (std::vector<int>{4, 5, 7}));
    // The empty row between data rows and the row without its VIN; the formatted rows after the
    // data are not rows of the import.
    QCOMPARE(response.skippedRows.size(), size_t(2));
    QCOMPARE(response.skippedRows[0].rowNumber, 6);
    QCOMPARE(response.skippedRows[1].rowNumber, 8);
    // The reason has to name the column that lacks its value.
    QVERIFY(response.skippedRows[1].reason.contains(QStringLiteral("VIN")));
}

void TestExcelService::headerSearchAndRequiredFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Chooses the format the sheet is read with: true for vehicles, false for persons.
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<bool>("hasError");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("records");

    const QString missing = excel_texts::missingFields;
    {
        // Nine lines of notes, the captions in row 10, records from row 11 on.
        std::vector<TextCell> cells;
        for (int i = 0; i < 9; ++i)
            cells.push_back({i, 0, QStringLiteral("Note %1").arg(i + 1)});
        for (TextCell c : personsHeader(9))
            cells.push_back(c);
        addPerson(cells, 10, {"Ada", "Lovelace", "ada@example.test", "Sales"});
        QTest::newRow("header in row 10") << fixtures::libxlsxwriterTexts(cells) << false << false << QStringList()
                                          << QStringList{"FirstName=Ada|LastName=Lovelace|Email=ada@example.test|OrgUnitId=Sales"};
    }
    {
        std::vector<TextCell> cells = personsHeader(0);
        // Captions and values are trimmed before use, so " Email " still matches and "Sales "
        // arrives as "Sales".
        cells[2].text = QStringLiteral(" Email ");
        addPerson(cells, 1, {"Ada", "Lovelace", " ada@example.test", "Sales "});
        QTest::newRow("spaces around a caption and values")
            << fixtures::libxlsxwriterTexts(cells) << false << false << QStringList()
            << QStringList{"FirstName=Ada|LastName=Lovelace|Email=ada@example.test|OrgUnitId=Sales"};
    }
    {
        std::vector<TextCell> cells = personsHeader(0);
        // Captions are compared with their case. One that differs spoils the whole header row, so
        // the complete person below it is not imported and hasError is set.
        cells[2].text = QStringLiteral("email");
        addPerson(cells, 1, {"Ada", "Lovelace", "ada@example.test", "Sales"});
        QTest::newRow("a caption in lower case") << fixtures::libxlsxwriterTexts(cells) << false << true
                                                 << QStringList{excel_texts::missingHeaders} << QStringList();
    }
    {
        // The captions are all there and in order, but in B to E. The header has to begin in
        // column A, so this counts as no header.
        std::vector<TextCell> cells = personsHeader(0, 1);
        QTest::newRow("captions from column B") << fixtures::libxlsxwriterTexts(cells) << false << true
                                                << QStringList{excel_texts::missingHeaders} << QStringList();
    }
    {
        // Cells right of the format's last column are ignored.
        std::vector<TextCell> cells = personsHeader(0);
        // Column E gets both a caption and a value, to show that neither disturbs the header match
        // nor ends up in the record.
        cells.push_back({0, 4, QStringLiteral("Remarks")});
        addPerson(cells, 1, {"Ada", "Lovelace", "ada@example.test", "Sales", "first"});
        QTest::newRow("an extra column") << fixtures::libxlsxwriterTexts(cells) << false << false << QStringList()
                                         << QStringList{"FirstName=Ada|LastName=Lovelace|Email=ada@example.test|OrgUnitId=Sales"};
    }
    {
        // The header is in row 5 and the persons are in rows 6 to 8. Alan's row lacks its e-mail
        // and is dropped; the persons before and after it must both survive.
        std::vector<TextCell> cells = personsHeader(4);
        addPerson(cells, 5, {"Ada", "Lovelace", "ada@example.test", "Sales"});
        addPerson(cells, 6, {"Alan", "Turing", "", "Research"});
        addPerson(cells, 7, {"Grace", "Hopper", "grace@example.test", "Navy"});
        QTest::newRow("the second of three lacks its e-mail")
            << fixtures::libxlsxwriterTexts(cells) << false << false << QStringList{missing}
            << QStringList{"FirstName=Ada|LastName=Lovelace|Email=ada@example.test|OrgUnitId=Sales",
                           "FirstName=Grace|LastName=Hopper|Email=grace@example.test|OrgUnitId=Navy"};
    }
    {
        std::vector<TextCell> cells = personsHeader(0);
        // Row 2 lacks the second name, row 3 is not written at all and row 4 lacks the first name.
        // The text about missing fields appears once, not once per row, and hasError stays false
        // although no record is left.
        addPerson(cells, 1, {"Ada", "", "ada@example.test", "Sales"});
        addPerson(cells, 3, {"", "Turing", "alan@example.test", "Research"});
        QTest::newRow("every row incomplete") << fixtures::libxlsxwriterTexts(cells) << false << false
                                              << QStringList{missing} << QStringList();
    }
    {
        // A header with nothing below it is neither a failure nor a cause for a text; the result
        // is just empty.
        std::vector<TextCell> cells = personsHeader(0);
        QTest::newRow("captions only") << fixtures::libxlsxwriterTexts(cells) << false << false << QStringList()
                                       << QStringList();
    }
    {
        const char *titles[] = {"Display Name", "Licence Plate", "VIN", "Type", "Model", "Pool", "Vehicle Type",
                                "General Status", "Availability"};
        const char *values[] = {"Van 9", "B-9", "V9", "Transit", "", "Depot", "Van", "Active", "Available"};
        std::vector<TextCell> cells;
        for (int i = 0; i < 9; ++i) {
            cells.push_back({4, i, QString::fromUtf8(titles[i])});
            // Looks at the first character, so the empty Model writes no cell. The record must
            // still carry the field, as "Model=", and no text about missing fields may appear,
            // since that column is optional.
            if (*values[i])
                cells.push_back({5, i, QString::fromUtf8(values[i])});
        }
        QTest::newRow("a vehicle without a model")
            << fixtures::libxlsxwriterTexts(cells) << true << false << QStringList()
            << QStringList{"DisplayName=Van 9|LicencePlate=B-9|VIN=V9|Type=Transit|Model=|PoolId=Depot|"
                           "VehicleTypeId=Van|GeneralStatusId=Active|AvailabilityId=Available"};
    }
}

void TestExcelService::headerSearchAndRequiredFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, vehicles);
    QFETCH(bool, hasError);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, records);
    // The format has to fit the sheet of the row: with the other one the captions would not match.
    const ExcelImportResponse response = readAs(bytes, vehicles ? vehiclesListHeaderFormat() : personsHeaderFormat());
    QCOMPARE(response.hasError, hasError);
    QCOMPARE(response.errors, errors);
    QCOMPARE(recordTexts(response), records);
}

void TestExcelService::cellTexts_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QString>("text");
    // The s attribute of a cell is a zero-based index into cellXfs: s="1" leads to the built-in
    // format 14, s="2" to the custom format 170 declared here, and s="3" to the number format 4.
    const QByteArray dateStyles = R"(<numFmts><numFmt numFmtId="170" formatCode="d/m/yyyy h:mm"/></numFmts>)"
                                  R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="170"/><xf numFmtId="4"/></cellXfs>)";
    QTest::newRow("integer") << QByteArray(R"(<c r="A1"><v>42</v></c>)") << QByteArray() << "42";
    // A whole number loses its fraction, so a plate stored as a real number does not turn into
    // "123.0".
    QTest::newRow("integer written as real") << QByteArray(R"(<c r="A1"><v>123.0</v></c>)") << QByteArray() << "123";
    // Thirteen digits have to come out in full, not in exponent form.
    QTest::newRow("long digit plate") << QByteArray(R"(<c r="A1"><v>1234567890123</v></c>)") << QByteArray()
                                      << "1234567890123";
    QTest::newRow("fraction") << QByteArray(R"(<c r="A1"><v>0.1</v></c>)") << QByteArray() << "0.1";
    // Both spellings are the same double, and the shortest text that reads back to it is "2.3".
    QTest::newRow("binary noise") << QByteArray(R"(<c r="A1"><v>2.2999999999999998</v></c>)") << QByteArray() << "2.3";
    QTest::newRow("exponent") << QByteArray(R"(<c r="A1"><v>1.5E-7</v></c>)") << QByteArray() << "1.5e-07";
    // Having a style is not enough to make a date: format 4 is a number format, so the 12 stays a
    // number.
    QTest::newRow("number format is not a date") << QByteArray(R"(<c r="A1" s="3"><v>12</v></c>)") << dateStyles << "12";
    QTest::newRow("built-in date") << QByteArray(R"(<c r="A1" s="1"><v>45658</v></c>)") << dateStyles << "2025-01-01";
    // The whole part of the serial is the day and the fraction is the time: 0.75 of 24 hours is
    // 18:00. With a fraction the text gets a time part; the row above, without one, gives the date
    // alone.
    QTest::newRow("custom date and time") << QByteArray(R"(<c r="A1" s="2"><v>45658.75</v></c>)") << dateStyles
                                          << "2025-01-01T18:00:00";
    // A cell of type "d" already holds ISO text, which is passed on unchanged.
    QTest::newRow("ISO date cell") << QByteArray(R"(<c r="A1" t="d"><v>2025-01-01T10:00:00</v></c>)") << QByteArray()
                                   << "2025-01-01T10:00:00";
    QTest::newRow("boolean false") << QByteArray(R"(<c r="A1" t="b"><v>0</v></c>)") << QByteArray() << "FALSE";
    QTest::newRow("error value") << QByteArray(R"(<c r="A1" t="e"><v>#N/A</v></c>)") << QByteArray() << "#N/A";
    // The stored result is used and the formula itself is never worked out. That is why the next
    // row, the same formula without a <v>, reads as empty.
    QTest::newRow("formula number result") << QByteArray(R"(<c r="A1"><f>6*7</f><v>42</v></c>)") << QByteArray() << "42";
    QTest::newRow("formula without a result") << QByteArray(R"(<c r="A1"><f>6*7</f></c>)") << QByteArray() << "";
    // Rich text is split into runs by formatting; their texts are joined without a separator,
    // "Flo" and "tte" to "Flotte".
    QTest::newRow("inline rich text") << QByteArray(R"(<c r="A1" t="inlineStr"><is><r><t>Flo</t></r><r><rPr><b/></rPr><t>tte</t></r></is></c>)")
                                      << QByteArray() << "Flotte";
    // Office Open XML writes control characters as _xHHHH_ with the hexadecimal code, so _x000D_
    // stands for character 13.
    QTest::newRow("escaped carriage return") << QByteArray(R"(<c r="A1" t="inlineStr"><is><t>a_x000D_b</t></is></c>)")
                                             << QByteArray() << "a\rb";
    QTest::newRow("entities") << QByteArray(R"(<c r="A1" t="inlineStr"><is><t>R&amp;D &lt;1&gt;</t></is></c>)")
                              << QByteArray() << "R&D <1>";
}

void TestExcelService::cellTexts()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, styles);
    QFETCH(QString, text);
    ExcelService service;
    // The arguments after the rows are the shared strings, empty here, and the styles. The cell
    // under test is put into row 1, and the rows above name it A1.
    const auto workbook = service.readExcelFile(fixtures::packageWithSheet("<row r=\"1\">" + cell + "</row>", {}, styles));
    QVERIFY(workbook);
    // Compared as a string rather than tested for emptiness, so that a failing row prints the
    // reader's reason.
    QCOMPARE(workbook->failure, QString());
    QVERIFY(workbook->firstSheet);
    // cellText() counts from zero, so (0, 0) is A1.
    QCOMPARE(workbook->firstSheet->cellText(0, 0), text);
}

void TestExcelService::notAWorkbook_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray noise(4096, Qt::Uninitialized);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator generator(19);
    for (char &c : noise)
        c = char(generator.bounded(256));
    QTest::newRow("empty") << QByteArray();
    // The right captions do not help: text separated by commas is no zip package.
    QTest::newRow("text") << QByteArray("First Name,Second Name,Email,Org. Unit\n");
    QTest::newRow("random bytes") << noise;
    QTest::newRow("a zip without a workbook")
        << fixtures::zipOf({{QStringLiteral("readme.txt"), QByteArray("hello")}});
    // A sound package whose root relationship leads to a text document, so being a zip with
    // relationships is not enough.
    QTest::newRow("a word-processing package")
        << fixtures::zipOf({{QStringLiteral("_rels/.rels"), fixtures::rootRelationships("word/document.xml")},
                            {QStringLiteral("word/document.xml"),
                             R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)"}});
    // A DTD in the workbook part means there is no workbook at all. One in the sheet is found
    // later and is reported as a failure of a workbook that did open; see
    // brokenWorkbooksNeedSupport().
    QTest::newRow("a DTD before the workbook")
        << fixtures::zipOf({{QStringLiteral("_rels/.rels"), fixtures::rootRelationships()},
                            {QStringLiteral("xl/workbook.xml"),
                             R"(<?xml version="1.0"?><!DOCTYPE workbook [<!ENTITY a "aaaaaaaaaa">]><workbook>&a;</workbook>)"}});
    const QByteArray good = fixtures::libxlsxwriterVehicles(false);
    // A zip keeps its directory at the end of the file, so the first half has lost it.
    QTest::newRow("a workbook cut in half") << good.left(good.size() / 2);
}

// No result at all means "not a workbook". That differs from a workbook that opens but carries a
// failure, which the user is told about in other words.
void TestExcelService::notAWorkbook()
{
    QFETCH(QByteArray, bytes);
    ExcelService service;
    QVERIFY(!service.readExcelFile(bytes));
}

void TestExcelService::brokenWorkbooksNeedSupport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A sound first caption. The two DTD rows put it behind a document type and never use the
    // entity they declare, so it is the declaration itself that has to end the reading.
    const QByteArray header = R"(<row r="1"><c t="inlineStr"><is><t>First Name</t></is></c></row>)";
    QTest::newRow("a DTD in the sheet")
        << fixtures::packageWithSheet(header, {}, {},
                                      R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY x "x">]>)");
    QTest::newRow("an external entity")
        << fixtures::packageWithSheet(header, {}, {},
                                      R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>)");
    // This entity is used but declared nowhere, and there is no DTD that could end the reading
    // earlier.
    QTest::newRow("an undeclared entity")
        << fixtures::packageWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>&x;</t></is></c></row>)");
    // The <c> element is never closed.
    QTest::newRow("malformed sheet") << fixtures::packageWithSheet(R"(<row r="1"><c><v>1</v></row>)");
    // The table holds one string, so 0 is its only valid index.
    QTest::newRow("shared string out of range")
        << fixtures::packageWithSheet(R"(<row r="1"><c t="s"><v>5</v></c></row>)", "<si><t>only</t></si>");
    // A sheet ends at row 1,048,576; this is the next one.
    QTest::newRow("a row past the last") << fixtures::packageWithSheet(R"(<row r="1048577"><c><v>1</v></c></row>)");
    // The last column is XFD, the 16,384th; XFE is the one after it.
    QTest::newRow("a column past the last") << fixtures::packageWithSheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)");
    // A cell without a type holds a number, so a word in its <v> is an error and is not taken as
    // text.
    QTest::newRow("a number that is none") << fixtures::packageWithSheet(R"(<row r="1"><c><v>twelve</v></c></row>)");
    // A million and more empty cells in a few megabytes: the cell budget ends it.
    QByteArray many = "<row>";
    many += QByteArray("<c/>").repeated(1'000'001);
    many += "</row>";
    QTest::newRow("more cells than the budget") << fixtures::packageWithSheet(many);
    // These rows hold no cells, so counting cells alone would let the sheet through.
    QByteArray rows = QByteArray("<row/>").repeated(1'000'001);
    QTest::newRow("more rows than the budget") << fixtures::packageWithSheet(rows);
}

void TestExcelService::brokenWorkbooksNeedSupport()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    // A file that was refused outright would bring the text of readAs() here, so the comparison
    // below also shows that the package was recognised as a workbook and failed later.
    const ExcelImportResponse response = readAs(bytes, personsHeaderFormat());
    QVERIFY(response.hasError);
    QCOMPARE(response.errors, QStringList{excel_texts::contactSupport});
    QVERIFY(response.records.empty());
}

void TestExcelService::zipBombStopsAtTheByteBudget()
{
    // 200 MiB of one sheet that deflate packs into a few hundred kilobytes.
    const QByteArray bomb = fixtures::zipBomb(200 * 1024 * 1024);
    QVERIFY(!bomb.isEmpty());
    // Guards the fixture: at 2 MiB or more it would no longer be a small file that unpacks to a
    // hundred times its size.
    QVERIFY2(bomb.size() < 2 * 1024 * 1024, "the fixture should be small on disk");
    // The default limits are given to the service and used for the bound below, so the test
    // follows when the defaults change.
    const xlsx::Limits limits;
    ExcelService service(limits);
    const auto workbook = service.readExcelFile(bomb);
    // Running out of budget does not lose the workbook: it comes back with the failure and the
    // number of bytes unpacked so far.
    QVERIFY(workbook);
    QVERIFY(!workbook->failure.isEmpty());
    // Stopped within one chunk of the budget, far short of the 200 MiB.
    QVERIFY(workbook->bytesDecompressed <= limits.maxDecompressedBytes + 64 * 1024);
    // A workbook that carries a failure may be passed on as it is; the conversion turns it into
    // the text for the user.
    const ExcelImportResponse response = service.getRecordsListFromExcel(*workbook, personsHeaderFormat());
    QCOMPARE(response.errors, QStringList{excel_texts::contactSupport});
}

void TestExcelService::workbookWithoutSheets()
{
    // The workbook part is sound and simply lists no sheet. That has a text of its own, apart from
    // both a refused file and a broken one.
    const QByteArray bytes = fixtures::zipOf(
        {{QStringLiteral("_rels/.rels"), fixtures::rootRelationships()},
         {QStringLiteral("xl/workbook.xml"),
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)"}});
    const ExcelImportResponse response = readAs(bytes, personsHeaderFormat());
    QVERIFY(response.hasError);
    QCOMPARE(response.errors, QStringList{excel_texts::missingSheet});
}

void TestExcelService::numberAndDateTexts()
{
    // Zero loses its sign, so a cell never shows "-0".
    QCOMPARE(xlsx::numberText(u"-0"), QStringLiteral("0"));
    QCOMPARE(xlsx::numberText(u"1E+20"), QStringLiteral("1e+20"));
    // Number parsers often accept "nan"; here it is no number and gives no text.
    QCOMPARE(xlsx::numberText(u"nan"), std::nullopt);
    // The second argument chooses the 1904 date system. Without it day 1 is 1 January 1900.
    QCOMPARE(xlsx::dateText(1, false), QStringLiteral("1900-01-01"));
    // The 1900 system counts a 29 February 1900 that never existed. The 28th is day 31 + 28 = 59
    // and the missing day takes 60, so 1 March is 61; without the correction the result would be a
    // day off.
    QCOMPARE(xlsx::dateText(61, false), QStringLiteral("1900-03-01"));
    // Below 1 there is no day, only a time: half of 24 hours is 12:00.
    QCOMPARE(xlsx::dateText(0.5, false), QStringLiteral("12:00:00"));
    // In the 1904 system the count starts at 0, so a zero is a date there.
    QCOMPARE(xlsx::dateText(0, true), QStringLiteral("1904-01-01"));
    QCOMPARE(xlsx::dateText(-1, false), std::nullopt);
    // Built-in formats come without a code, so the number alone has to decide.
    QVERIFY(xlsx::isDateFormat(14, u""));
    QVERIFY(xlsx::isDateFormat(164, u"yyyy-mm-dd"));
    // Brackets cannot simply be dropped: [h] is a count of hours and belongs to a time format. The
    // locale in the next line is in brackets too, but there the d-mmm after it decides.
    QVERIFY(xlsx::isDateFormat(164, u"[h]:mm"));
    QVERIFY(xlsx::isDateFormat(164, u"[$-409]d-mmm"));
    QVERIFY(!xlsx::isDateFormat(0, u"General"));
    QVERIFY(!xlsx::isDateFormat(164, u"0.00"));
    // The d in [Red] belongs to a colour. In the same way the letters of the quoted "days" and the
    // E of the exponent below must not be taken for parts of a date.
    QVERIFY(!xlsx::isDateFormat(164, u"[Red]0.00"));
    QVERIFY(!xlsx::isDateFormat(164, u"\"days\" 0"));
    QVERIFY(!xlsx::isDateFormat(164, u"0.00E+00"));
}

void TestExcelService::templates()
{
    QTemporaryDir dir;
    ExcelService service;
    // The suffix is added when the chosen name lacks it.
    QVERIFY(service.downloadImportPersonsTemplate(dir.filePath(QStringLiteral("persons_import"))));
    QVERIFY(service.downloadImportVehicleTemplate(dir.filePath(QStringLiteral("vehicles_import.xlsx"))));
    QCOMPARE(ExcelService::templateFileName(ImportScreen::Persons), QStringLiteral("persons_import.xlsx"));
    QCOMPARE(ExcelService::templateFileName(ImportScreen::Vehicles), QStringLiteral("vehicles_import.xlsx"));

    // As openpyxl reads them: value, bold, colour of every cell.
    const auto describe = [&](const QString &name) {
        QMap<QString, QJsonObject> cells;
        const QByteArray out = fixtures::runOpenpyxl({QStringLiteral("describe"), dir.filePath(name)});
        // The empty map fails the size check anyway; the warning tells a reader that never ran or
        // gave up from a template with the wrong cells.
        if (out.isEmpty())
            qWarning() << "openpyxl could not read" << name;
        // The output is one JSON object per line, filed under its cell address such as "A5". The
        // line break at the end leaves an empty piece, which is passed over.
        for (const QByteArray &line : out.split('\n')) {
            if (!line.isEmpty()) {
                const QJsonObject cell = QJsonDocument::fromJson(line).object();
                cells.insert(cell.value(u"cell").toString(), cell);
            }
        }
        return cells;
    };
    const auto persons = describe(QStringLiteral("persons_import.xlsx"));
    // Three lines of notes and four captions; any further cell in the template fails here.
    QCOMPARE(persons.size(), 7);
    QCOMPARE(persons["A1"].value(u"value").toString(), QStringLiteral("Read me"));
    QVERIFY(persons["A1"].value(u"bold").toBool());
    QCOMPARE(persons["A2"].value(u"value").toString(), QStringLiteral("- Please do not modify the column headers"));
    QCOMPARE(persons["A3"].value(u"value").toString(),
             QStringLiteral("- Values for column headers marked in red are required"));
    const QStringList personCaptions{"First Name", "Second Name", "Email", "Org. Unit"};
    for (int i = 0; i < 4; ++i) {
        // The captions stand in row 5, so i = 2 gives "C5". Indexing a const map yields an empty
        // object for a missing cell, which then fails the comparison of the value.
        const QJsonObject cell = persons[QString(QChar(u'A' + i)) + u'5'];
        QCOMPARE(cell.value(u"value").toString(), personCaptions[i]);
        QVERIFY(cell.value(u"bold").toBool());
        // The colour is alpha, red, green, blue, so this is opaque red. Every caption of the
        // persons template is a required one.
        QCOMPARE(cell.value(u"color").toString(), QStringLiteral("FFFF0000"));
    }
    const auto vehicles = describe(QStringLiteral("vehicles_import.xlsx"));
    // Three lines of notes and nine captions.
    QCOMPARE(vehicles.size(), 12);
    // Goes through the format itself, so titles, order and required columns of the template cannot
    // drift from what the import looks for.
    for (size_t i = 0; i < vehiclesListHeaderFormat().size(); ++i) {
        const ColHeader &column = vehiclesListHeaderFormat()[i];
        const QJsonObject cell = vehicles[QString(QChar(u'A' + int(i))) + u'5'];
        QCOMPARE(cell.value(u"value").toString(), column.title);
        QVERIFY(cell.value(u"bold").toBool());
        // Optional columns have to be opaque black, so a template that marks everything red fails.
        QCOMPARE(cell.value(u"color").toString(), column.isRequired ? QStringLiteral("FFFF0000") : QStringLiteral("FF000000"));
    }

    // Our own reader finds the header row of a template and reads no record from it.
    QFile file(dir.filePath(QStringLiteral("vehicles_import.xlsx")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The notes above the captions must not be taken for a header, nor the captions for a record.
    const ExcelImportResponse response = readAs(file.readAll(), vehiclesListHeaderFormat());
    QVERIFY(!response.hasError);
    QVERIFY(response.records.empty());
    QVERIFY(response.errors.isEmpty());

    // A folder that cannot be written: nothing is written (the error goes to the error log).
    QVERIFY(!service.downloadImportPersonsTemplate(dir.filePath(QStringLiteral("missing/folder/persons_import.xlsx"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/folder/persons_import.xlsx"))));
}

namespace {

// The import dialog's state after an upload of `bytes` as a persons file, once the reading is in.
struct Upload {
    // Declared before the state and therefore destroyed after it: the uploaded file stays in place
    // until the state is gone.
    QTemporaryDir dir;
    // Held by pointer so that a test can end the state early, as closing the dialog does, while
    // the folder remains.
    std::unique_ptr<BulkImportDialogState> state = std::make_unique<BulkImportDialogState>();

    // Writes the bytes to a file and hands over its URL, since the state takes files and not
    // bytes. It returns while the reading may still be going on; false means the file could not be
    // written. A second call on the same object is a further upload to the same state.
    bool start(const QByteArray &bytes, const QString &name = QStringLiteral("upload.xlsx"))
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        // Closing flushes what is still buffered; otherwise the state could read a file that lacks
        // its end.
        file.close();
        state->upload(QUrl::fromLocalFile(file.fileName()));
        return true;
    }
    // Uploads and waits for the reading to end. False means either that the file was not written
    // or that the reading took too long.
    bool read(const QByteArray &bytes)
    {
        return start(bytes) && vtl::test::waitFor([&] { return !state->reading(); }, 30000);
    }
};

} // namespace

void TestExcelService::uploadsWithNothingToImport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("canConfirm");
    QTest::addColumn<QStringList>("errors");

    // The three pieces carry the fixed row numbers 1, 2 and 3, so they can be joined in that order
    // into one sheet.
    const QByteArray captions =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>First Name</t></is></c><c r="B1" t="inlineStr"><is><t>Second Name</t></is></c><c r="C1" t="inlineStr"><is><t>Email</t></is></c><c r="D1" t="inlineStr"><is><t>Org. Unit</t></is></c></row>)";
    // A formula cell as openpyxl and some converters write it: no cached <v>.
    const QByteArray formulas =
        R"(<row r="2"><c r="A2"><f>"Ada"</f></c><c r="B2"><f>"Lovelace"</f></c><c r="C2"><f>"ada@example.test"</f></c><c r="D2"><f>"Sales"</f></c></row>)";
    const QByteArray complete =
        R"(<row r="3"><c r="A3" t="inlineStr"><is><t>Ada</t></is></c><c r="B3" t="inlineStr"><is><t>Lovelace</t></is></c><c r="C3" t="inlineStr"><is><t>ada@example.test</t></is></c><c r="D3" t="inlineStr"><is><t>Sales</t></is></c></row>)";
    QTest::newRow("captions only") << fixtures::packageWithSheet(captions) << false << QStringList();
    QTest::newRow("captions only, from libxlsxwriter")
        << fixtures::libxlsxwriterTexts(personsHeader(4)) << false << QStringList();
    // Rows whose cells are all such formulas hold no value: the sheet reads as captions only.
    QTest::newRow("formulas without cached values")
        << fixtures::packageWithSheet(captions + formulas) << false << QStringList();
    // The person below is complete, but the first caption reads as empty, so no header is found.
    // The text to replace has to match the piece above exactly: if it did not, the sheet would
    // stay intact and could be confirmed.
    QTest::newRow("caption formulas without cached values")
        << fixtures::packageWithSheet(QByteArray(captions).replace("<c r=\"A1\" t=\"inlineStr\"><is><t>First Name</t></is></c>",
                                                                   "<c r=\"A1\"><f>\"First Name\"</f></c>") +
                                      complete)
        << false << QStringList{excel_texts::missingHeaders};
    QTest::newRow("every row incomplete")
        << fixtures::libxlsxwriterTexts([] {
               std::vector<TextCell> cells = personsHeader(0);
               addPerson(cells, 1, {"Ada", "", "ada@example.test", "Sales"});
               return cells;
           }())
        << false << QStringList{excel_texts::missingFields};
    // The same sheets with one complete row can be confirmed.
    QTest::newRow("formulas and one complete row")
        << fixtures::packageWithSheet(captions + formulas + complete) << true << QStringList{excel_texts::missingFields};
    // Every 3 before a quotation mark becomes a 2, which turns r="3" and A3 to D3 into r="2" and
    // A2 to D2. The record then follows the captions without a gap, so no text appears.
    QTest::newRow("one complete row")
        << fixtures::packageWithSheet(captions + QByteArray(complete).replace("3\"", "2\"")) << true << QStringList();
}

void TestExcelService::uploadsWithNothingToImport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, canConfirm);
    QFETCH(QStringList, errors);
    Upload upload;
    QVERIFY(upload.read(bytes));
    // A sheet without records still counts as a loaded workbook; only the confirmation depends on
    // the records.
    QVERIFY(upload.state->hasWorkbook());
    QCOMPARE(upload.state->canConfirm(), canConfirm);
    QCOMPARE(upload.state->errors(), errors);
    // Confirming is possible exactly when there is at least one record, whether or not errors
    // holds a text.
    QCOMPARE(upload.state->recordCount() > 0, canConfirm);
}

void TestExcelService::uploadReadsOffTheWindowThread()
{
    // What the dialog reads on its worker is what the service reads in place.
    const QByteArray bytes = fixtures::largePersonsSheet(20000);
    Upload upload;
    QVERIFY(upload.start(bytes));
    // The sheet is large enough for the reading to be still under way when upload() has returned.
    // Until it is in, nothing can be confirmed.
    QVERIFY(upload.state->reading());
    QVERIFY(!upload.state->canConfirm());
    QVERIFY(vtl::test::waitFor([&] { return !upload.state->reading(); }, 30000));
    const ExcelImportResponse direct = readAs(bytes, personsHeaderFormat());
    QCOMPARE(direct.records.size(), size_t(20000));
    // Checked first because the next line dereferences it.
    QVERIFY(upload.state->response());
    QCOMPARE(recordTexts(*upload.state->response()), recordTexts(direct));
    QCOMPARE(upload.state->errors(), direct.errors);
    QCOMPARE(upload.state->fileName(), QStringLiteral("upload.xlsx"));
    QVERIFY(upload.state->canConfirm());

    // A new upload replaces one still being read: only the last one's reading arrives.
    std::vector<TextCell> cells = personsHeader(0);
    addPerson(cells, 1, {"Ada", "Lovelace", "ada@example.test", "Sales"});
    // The names differ so that the second file does not overwrite the first while that one may
    // still be being read.
    QVERIFY(upload.start(fixtures::largePersonsSheet(20000), QStringLiteral("first.xlsx")));
    QVERIFY(upload.start(fixtures::libxlsxwriterTexts(cells), QStringLiteral("second.xlsx")));
    QVERIFY(vtl::test::waitFor([&] { return !upload.state->reading(); }, 30000));
    QCOMPARE(upload.state->fileName(), QStringLiteral("second.xlsx"));
    // One record against 20,000: the count shows which of the two readings arrived.
    QCOMPARE(upload.state->recordCount(), 1);
}

void TestExcelService::closingStopsTheReading()
{
    // A sheet that takes a good while to read; the state goes away (the dialog is closed) just
    // after the upload started: the worker stops short of the end and nothing arrives.
    const QByteArray bytes = fixtures::largePersonsSheet(150000);
    // Set up before the upload, so that the line about the cancelled reading is captured whenever
    // it is written.
    vtl::test::LogCapture log;
    Upload upload;
    QVERIFY(upload.start(bytes));
    QVERIFY(upload.state->reading());
    upload.state.reset();
    // Looked for straight after the reset and without waiting, so the line has to be in the log by
    // the time the destructor of the state returns.
    const QStringList cancelled = log.developerLines().filter(QStringLiteral("Upload reading cancelled"));
    QCOMPARE(cancelled.size(), 1);
    // The line begins "Upload reading cancelled" and the byte count is its fourth word, index 3. A
    // change to its wording has to be followed here.
    const qint64 decompressed = cancelled.first().section(u' ', 3, 3).toLongLong();
    // The same file read to its end gives the measure for both comparisons below.
    const qint64 whole = ExcelService().readExcelFile(bytes)->bytesDecompressed;
    QVERIFY2(decompressed < whole, qPrintable(QStringLiteral("%1 of %2").arg(decompressed).arg(whole)));

    // The reader itself stops at its first chunk once the flag is up, whatever part it is in.
    std::atomic<bool> stop{true};
    xlsx::Limits stopped;
    stopped.cancelled = &stop;
    const auto partial = xlsx::readWorkbook(bytes, stopped);
    // Where the reader stops decides the outcome: before the workbook is recognised there is no
    // result, later there is one with a failure. A complete workbook is the one thing that must
    // not come back.
    QVERIFY(!partial || !partial->failure.isEmpty());
    QVERIFY(!partial || partial->bytesDecompressed < whole);

    // Cancelled in place (as Escape does before the state goes), the earlier reading stays.
    Upload again;
    std::vector<TextCell> cells = personsHeader(0);
    addPerson(cells, 1, {"Ada", "Lovelace", "ada@example.test", "Sales"});
    // Leaves a finished reading of one person in the state, under the default name upload.xlsx.
    QVERIFY(again.read(fixtures::libxlsxwriterTexts(cells)));
    QVERIFY(again.start(bytes, QStringLiteral("big.xlsx")));
    again.state->cancelReading();
    // Cancelling takes effect at once, without waiting for the event loop.
    QVERIFY(!again.state->reading());
    // Runs the event loop for a moment, so that a result of the cancelled reading which was still
    // on its way would arrive and upset the checks below.
    QTest::qWait(100);
    QCOMPARE(again.state->fileName(), QStringLiteral("upload.xlsx"));
    QCOMPARE(again.state->recordCount(), 1);
    QVERIFY(again.state->canConfirm());
}

// No window is needed, so the test runs without a display; the core application still provides the
// event loop for the readings from the worker.
QTEST_GUILESS_MAIN(TestExcelService)
#include "tst_excel_service.moc"
