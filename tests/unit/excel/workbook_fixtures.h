#pragma once

// Workbooks for the import tests, made the way three writers make them: libxlsxwriter (as the
// client writes its templates), openpyxl (through /usr/bin/python3) and by hand with the
// structures LibreOffice writes (inline strings, rows and cells without positions, a first sheet
// that is not sheetId 1 and not sheet1.xml). Each holds the same vehicles sheet.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace fixtures {

using Entries = std::vector<std::pair<QString, QByteArray>>;

// A zip package of the given entries, deflated (level 1: the bombs compress well at once).
inline QByteArray zipOf(const Entries &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const auto &[name, data] : entries) {
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive) != 0)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QByteArray contentTypes()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";
}

inline QByteArray rootRelationships(const QByteArray &workbookTarget = "xl/workbook.xml")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
           workbookTarget + R"("/></Relationships>)";
}

// A package of one worksheet (its <sheetData> content given) with optional shared strings and styles.
inline QByteArray packageWithSheet(const QByteArray &sheetData, const QByteArray &sharedStrings = {},
                                   const QByteArray &styles = {}, const QByteArray &prolog = {})
{
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    Entries entries{{QStringLiteral("[Content_Types].xml"), contentTypes()},
                    {QStringLiteral("_rels/.rels"), rootRelationships()}};
    if (!sharedStrings.isEmpty()) {
        rels += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
        entries.push_back({QStringLiteral("xl/sharedStrings.xml"),
                           R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + sharedStrings + "</sst>"});
    }
    if (!styles.isEmpty()) {
        rels += R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
        entries.push_back({QStringLiteral("xl/styles.xml"),
                           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + styles + "</styleSheet>"});
    }
    rels += "</Relationships>";
    entries.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    entries.push_back({QStringLiteral("xl/workbook.xml"),
                       R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"});
    entries.push_back({QStringLiteral("xl/worksheets/sheet1.xml"),
                       prolog + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                           sheetData + "</sheetData></worksheet>"});
    return zipOf(entries);
}

// A persons sheet of `rows` complete records under the captions in row 1, inline strings: big
// uploads for the reading off the window's thread.
inline QByteArray largePersonsSheet(int rows)
{
    const auto cell = [](const QByteArray &text) {
        return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    QByteArray data;
    data.reserve(qsizetype(rows) * 200 + 256);
    data += "<row r=\"1\">" + cell("First Name") + cell("Second Name") + cell("Email") + cell("Org. Unit") + "</row>";
    for (int r = 2; r <= rows + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\">" + cell("First" + n) + cell("Last" + n) + cell("person" + n + "@example.test") +
                cell("Unit " + QByteArray::number(r % 7)) + "</row>";
    }
    return packageWithSheet(data);
}

// A package whose one sheet decompresses to `bytes` of blanks: a few hundred kilobytes on disk.
inline QByteArray zipBomb(qint64 bytes)
{
    const QByteArray sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                             QByteArray(qsizetype(bytes), ' ') + "</sheetData></worksheet>";
    return zipOf({{QStringLiteral("_rels/.rels"), rootRelationships()},
                  {QStringLiteral("xl/workbook.xml"),
                   R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
                  {QStringLiteral("xl/_rels/workbook.xml.rels"),
                   R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
                  {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

// Rows of plain strings (row, column, text; from 0) written by libxlsxwriter.
struct TextCell {
    int row;
    int column;
    QString text;
};

inline QByteArray libxlsxwriterTexts(const std::vector<TextCell> &cells)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("texts.xlsx")));
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (const TextCell &cell : cells)
        worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), cell.text.toUtf8().constData(), nullptr);
    workbook_close(book);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shared vehicles sheet: notes in rows 1 and 2, captions in row 3 (" VIN " with spaces),
// records in rows 4, 5 and 7, an empty row 6, row 8 without a VIN, formatted empty rows 20 to 25.
// libxlsxwriter in its usual mode (shared strings, a rich-text run, a formula with its cached
// result) or in constant-memory mode (inline strings, no rich text).
inline QByteArray libxlsxwriterVehicles(bool constantMemory)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("vehicles.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Fleet");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *italic = workbook_add_format(book);
    format_set_italic(italic);
    worksheet_write_string(sheet, 0, 0, "Vehicles of the northern depot", nullptr);
    worksheet_write_string(sheet, 1, 0, "Filled in by hand", nullptr);
    const char *captions[] = {"Display Name", "Licence Plate", "  VIN ", "Type", "Model", "Pool", "Vehicle Type",
                              "General Status", "Availability"};
    for (int i = 0; i < 9; ++i)
        worksheet_write_string(sheet, 2, lxw_col_t(i), captions[i], bold);
    // Row 4.
    if (constantMemory) {
        worksheet_write_string(sheet, 3, 0, "Van 1", nullptr);
    } else {
        lxw_rich_string_tuple van{bold, const_cast<char *>("Van")};
        lxw_rich_string_tuple one{nullptr, const_cast<char *>(" 1")};
        lxw_rich_string_tuple *runs[] = {&van, &one, nullptr};
        worksheet_write_rich_string(sheet, 3, 0, runs, nullptr);
    }
    worksheet_write_number(sheet, 3, 1, 123, nullptr);
    worksheet_write_string(sheet, 3, 2, "VIN0001", nullptr);
    lxw_datetime day{2026, 3, 1, 0, 0, 0};
    worksheet_write_datetime(sheet, 3, 3, &day, date);
    worksheet_write_number(sheet, 3, 4, 3.5, nullptr);
    worksheet_write_string(sheet, 3, 5, "Depot North", nullptr);
    worksheet_write_string(sheet, 3, 6, "Van", nullptr);
    worksheet_write_string(sheet, 3, 7, "Active", nullptr);
    worksheet_write_boolean(sheet, 3, 8, 1, nullptr);
    // Row 5: the display name is a formula's cached result.
    worksheet_write_formula_str(sheet, 4, 0, "=\"Truck \"&7", nullptr, "Truck 7");
    worksheet_write_string(sheet, 4, 1, "AB-12-CD", nullptr);
    worksheet_write_string(sheet, 4, 2, "VIN0002", nullptr);
    worksheet_write_string(sheet, 4, 5, "Depot South", nullptr);
    worksheet_write_string(sheet, 4, 6, "Truck", nullptr);
    worksheet_write_string(sheet, 4, 7, "Idle", nullptr);
    worksheet_write_string(sheet, 4, 8, "Available", nullptr);
    // Row 7.
    const char *car3[] = {"Car 3", nullptr, "  VIN0003  ", "Sedan", nullptr, "depot north", "Car", "Active", "Available"};
    for (int i = 0; i < 9; ++i) {
        if (car3[i])
            worksheet_write_string(sheet, 6, lxw_col_t(i), car3[i], nullptr);
    }
    worksheet_write_number(sheet, 6, 1, 4711.0, nullptr);
    // Row 8, without its VIN.
    const char *car4[] = {"Car 4", "XY-99", nullptr, "Sedan", "A4", "Depot North", "Car", "Active", "Available"};
    for (int i = 0; i < 9; ++i) {
        if (car4[i])
            worksheet_write_string(sheet, 7, lxw_col_t(i), car4[i], nullptr);
    }
    for (int row = 19; row < 25; ++row)
        worksheet_set_row(sheet, lxw_row_t(row), 15, italic);
    lxw_worksheet *notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(notes, 0, 0, "Display Name", nullptr);
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString openpyxlScript()
{
    return qEnvironmentVariable("VANTREL_SOURCE_DIR") + QStringLiteral("/tests/unit/excel/openpyxl_fixture.py");
}

// Runs the openpyxl helper; its standard output, or a null array when it failed.
inline QByteArray runOpenpyxl(const QStringList &arguments)
{
    QProcess python;
    python.start(qEnvironmentVariable("VANTREL_PYTHON", QStringLiteral("/usr/bin/python3")),
                 QStringList{openpyxlScript()} + arguments);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return {};
    const QByteArray out = python.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

inline QByteArray openpyxlVehicles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vehicles.xlsx"));
    if (runOpenpyxl({QStringLiteral("vehicles"), path}).isNull())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The LibreOffice shapes: the first sheet in the workbook's order is sheetId 3 and lives in
// sheet2.xml; the sheet listed second (sheetId 1, sheet1.xml) holds a decoy header row. Rows and
// cells carry no positions (an empty <row/> stands for row 6, and cells are placed by order,
// with empty <c/> for gaps), strings are shared with rich runs and phonetic runs, or inline; the
// date has a custom format; a formula keeps its cached string; a stray "_x000D_"-free text.
inline QByteArray libreOfficeStyleVehicles()
{
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook )" + ns + R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><fileVersion appName="Calc"/><workbookPr backupFile="false" showObjects="all" date1904="false"/><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Fleet" sheetId="3" state="visible" r:id="rId5"/><sheet name="Notes" sheetId="1" state="visible" r:id="rId2"/></sheets></workbook>)";
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet )" + ns + R"(><numFmts count="1"><numFmt numFmtId="164" formatCode="YYYY\-MM\-DD"/></numFmts><cellXfs count="3"><xf numFmtId="0" fontId="0"/><xf numFmtId="164" fontId="0" applyNumberFormat="true"/><xf numFmtId="2" fontId="0"/></cellXfs></styleSheet>)";
    // 0 "Display Name", 1 "Van 1" in two rich runs with a phonetic run, 2 "Depot North".
    const QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst )" + ns + R"( count="3" uniqueCount="3"><si><t xml:space="preserve">Display Name</t></si><si><r><rPr><b val="true"/></rPr><t>Van</t></r><r><t xml:space="preserve"> 1</t></r><rPh sb="0" eb="1"><t>ignored</t></rPh></si><si><t>Depot North</t></si></sst>)";
    const auto inl = [](const char *text) {
        return QByteArray(R"(<c t="inlineStr"><is><t xml:space="preserve">)") + text + "</t></is></c>";
    };
    QByteArray data;
    data += "<row>" + inl("Vehicles of the northern depot") + "</row>";
    data += "<row>" + inl("Filled in by hand") + "</row>";
    data += R"(<row><c t="s"><v>0</v></c>)" + inl("Licence Plate") + inl("  VIN ") + inl("Type") + inl("Model") +
            inl("Pool") + inl("Vehicle Type") + inl("General Status") + inl("Availability") + "</row>";
    data += R"(<row><c t="s"><v>1</v></c><c><v>123</v></c>)" + inl("VIN0001") +
            R"(<c s="1"><v>46082</v></c><c s="2"><v>3.5</v></c><c t="s"><v>2</v></c>)" + inl("Van") + inl("Active") +
            R"(<c t="b"><v>1</v></c></row>)";
    data += R"(<row><c t="str"><f>"Truck "&amp;7</f><v>Truck 7</v></c>)" + inl("AB-12-CD") + inl("VIN0002") +
            "<c/><c/>" + inl("Depot South") + inl("Truck") + inl("Idle") + inl("Available") + "</row>";
    data += "<row/>";
    data += "<row>" + inl("Car 3") + R"(<c><v>4711.0</v></c>)" + inl("  VIN0003  ") + inl("Sedan") + "<c/>" +
            inl("depot north") + inl("Car") + inl("Active") + inl("Available") + "</row>";
    data += "<row>" + inl("Car 4") + inl("XY-99") + "<c/>" + inl("Sedan") + inl("A4") + R"(<c t="s"><v>2</v></c>)" +
            inl("Car") + inl("Active") + inl("Available") + "</row>";
    // Formatted rows after the data, placed by position as Calc does for them.
    for (int row = 20; row <= 25; ++row)
        data += QByteArray(R"(<row r=")") + QByteArray::number(row) + R"(" customFormat="true"><c s="2"/></row>)";
    const QByteArray sheet2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet )" + ns + "><sheetData>" + data + "</sheetData></worksheet>";
    const QByteArray sheet1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet )" + ns + R"(><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Display Name</t></is></c></row></sheetData></worksheet>)";
    return zipOf({{QStringLiteral("[Content_Types].xml"), contentTypes()},
                  {QStringLiteral("_rels/.rels"), rootRelationships()},
                  {QStringLiteral("xl/workbook.xml"), workbook},
                  {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                  {QStringLiteral("xl/styles.xml"), styles},
                  {QStringLiteral("xl/sharedStrings.xml"), shared},
                  {QStringLiteral("xl/worksheets/sheet1.xml"), sheet1},
                  {QStringLiteral("xl/worksheets/sheet2.xml"), sheet2}});
}

} // namespace fixtures
