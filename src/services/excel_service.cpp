/*
 * Writes import templates and turns uploaded workbooks into records, both driven by the same
 * column lists, so a template's captions are the ones the reading looks for. Writing goes through
 * a scratch file that is then copied to the user's path. Reading finds the caption row by its
 * contents, then takes each row below it as a record or a skipped row. The parsing stores its
 * format in the service first, because the header search works from that stored copy.
 */
#include "services/excel_service.h"

#include "util/logging.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

const std::vector<ColHeader> &personsHeaderFormat()
{
    // The position in the list is the sheet column, for writing and for reading. Reordering
    // entries or changing a title makes templates already filled in fail the header search.
    static const std::vector<ColHeader> format{
        {QStringLiteral("First Name"), true, QStringLiteral("FirstName")},
        {QStringLiteral("Second Name"), true, QStringLiteral("LastName")},
        {QStringLiteral("Email"), true, QStringLiteral("Email")},
        {QStringLiteral("Org. Unit"), true, QStringLiteral("OrgUnitId")},
    };
    return format;
}

const std::vector<ColHeader> &vehiclesListHeaderFormat()
{
    // Type and Model may stay empty: such a row still gives a record, with an empty text under
    // that key.
    static const std::vector<ColHeader> format{
        {QStringLiteral("Display Name"), true, QStringLiteral("DisplayName")},
        {QStringLiteral("Licence Plate"), true, QStringLiteral("LicencePlate")},
        {QStringLiteral("VIN"), true, QStringLiteral("VIN")},
        {QStringLiteral("Type"), false, QStringLiteral("Type")},
        {QStringLiteral("Model"), false, QStringLiteral("Model")},
        {QStringLiteral("Pool"), true, QStringLiteral("PoolId")},
        {QStringLiteral("Vehicle Type"), true, QStringLiteral("VehicleTypeId")},
        {QStringLiteral("General Status"), true, QStringLiteral("GeneralStatusId")},
        {QStringLiteral("Availability"), true, QStringLiteral("AvailabilityId")},
    };
    return format;
}

std::optional<xlsx::Workbook> ExcelService::readExcelFile(const QByteArray &bytes) const
{
    return xlsx::readWorkbook(bytes, m_limits);
}

namespace {

// libxlsxwriter writes to a file name given in the local 8-bit encoding; it writes into a
// private folder first and the bytes then go to the user's path through Qt, whatever its characters.
bool writeTemplate(const std::vector<ColHeader> &format, const QString &file, QString &error)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(file).constData());
    if (!workbook) {
        error = QStringLiteral("the workbook cannot be created");
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *required = workbook_add_format(workbook);
    format_set_bold(required);
    format_set_font_color(required, LXW_COLOR_RED);
    lxw_format *optional = workbook_add_format(workbook);
    format_set_bold(optional);
    // Plain 0 means "no colour" to libxlsxwriter; this is black written out.
    format_set_font_color(optional, LXW_COLOR_BLACK);

    worksheet_write_string(sheet, 0, 0, "Read me", bold);
    worksheet_write_string(sheet, 1, 0, "- Please do not modify the column headers", nullptr);
    worksheet_write_string(sheet, 2, 0, "- Values for column headers marked in red are required", nullptr);
    // Index 4 is the sheet's fifth row, so a user's values start in row 6. The reading searches
    // for the captions and does not depend on this number.
    for (size_t i = 0; i < format.size(); ++i) {
        const QByteArray title = format[i].title.toUtf8();
        worksheet_write_string(sheet, 4, lxw_col_t(i), title.constData(), format[i].isRequired ? required : optional);
        // Wide enough for the caption and a typical value.
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), 20, nullptr);
    }
    // Closing assembles the file and frees the workbook with its sheet and formats, so none of
    // these pointers may be used afterwards.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace

bool ExcelService::creatImportTemplate(const std::vector<ColHeader> &format, const QString &path, QString *reason) const
{
    QString target = path;
    // "persons" becomes "persons.xlsx" and "list.XLSX" stays as it is, but "list.xls" becomes
    // "list.xls.xlsx".
    if (!target.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        target += QStringLiteral(".xlsx");
    const auto failed = [&](const QString &why) {
        logging::elog(QStringLiteral("Template not written to %1: %2").arg(QDir::toNativeSeparators(target), why));
        if (reason)
            *reason = why;
        return false;
    };
    // Removes itself and the template on return. It is declared before the file opened from it, so
    // that file is closed first.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return failed(QStringLiteral("no scratch folder: %1").arg(scratch.errorString()));
    const QString file = scratch.filePath(QStringLiteral("template.xlsx"));
    QString error;
    if (!writeTemplate(format, file, error))
        return failed(error);
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        return failed(written.errorString());
    // QSaveFile puts the bytes in place only on commit, so a failed write leaves an existing file
    // at the target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(written.readAll()) < 0 || !out.commit())
        return failed(out.errorString());
    return true;
}

bool ExcelService::downloadImportPersonsTemplate(const QString &path, QString *reason) const
{
    return creatImportTemplate(personsHeaderFormat(), path, reason);
}

bool ExcelService::downloadImportVehicleTemplate(const QString &path, QString *reason) const
{
    return creatImportTemplate(vehiclesListHeaderFormat(), path, reason);
}

QString ExcelService::templateFileName(ImportScreen screen)
{
    return screen == ImportScreen::Persons ? QStringLiteral("persons_import.xlsx") : QStringLiteral("vehicles_import.xlsx");
}

std::optional<int> ExcelService::findHeadersRowIndex(const xlsx::Sheet &sheet) const
{
    // Without captions to compare, every row would count as a match.
    if (m_headers.empty())
        return std::nullopt;
    for (const xlsx::Row &row : sheet.rows) {
        bool matches = true;
        // Only surrounding spaces are forgiven: case and column order must agree. Cells to the
        // right of the last caption are not looked at, so extra columns do no harm.
        for (size_t i = 0; i < m_headers.size() && matches; ++i)
            matches = sheet.cellText(row.index, int(i)).trimmed() == m_headers[i].title;
        if (matches)
            return row.index;
    }
    return std::nullopt;
}

// With the captions at index 4, complete rows at 5 and 7 and an incomplete one at 6, the result
// has two records, recordRows 6 and 8, and row 7 among the skipped ones.
ExcelImportResponse ExcelService::getRecordsListFromExcel(const xlsx::Workbook &workbook,
                                                          const std::vector<ColHeader> &format)
{
    // Must come before findHeadersRowIndex, which compares with m_headers.
    m_headers = format;
    ExcelImportResponse response;
    // Replaces the messages gathered so far, so a failed reading shows the user just one.
    const auto fail = [&](const QString &message) {
        response.hasError = true;
        response.errors = QStringList{message};
        return response;
    };
    // Checked before the sheet, so a workbook that failed to read gives the support text even when
    // it has no sheet either.
    if (!workbook.failure.isEmpty()) {
        logging::elog(QStringLiteral("The workbook cannot be read: %1").arg(workbook.failure));
        return fail(excel_texts::contactSupport);
    }
    if (!workbook.firstSheet)
        return fail(excel_texts::missingSheet);
    const xlsx::Sheet &sheet = *workbook.firstSheet;
    const std::optional<int> headerRow = findHeadersRowIndex(sheet);
    if (!headerRow)
        return fail(excel_texts::missingHeaders);

    // Formatted but empty rows after the last value are not records; an empty row between two
    // rows of values is an incomplete record.
    const int end = sheet.usedRowCount();
    for (int row = *headerRow + 1; row < end; ++row) {
        // A reading given up (the dialog closed) ends here; nobody waits for its records.
        if (m_limits.cancelled && m_limits.cancelled->load(std::memory_order_relaxed)) {
            // Dropped together, so that no partial list is left to import.
            response.records.clear();
            response.recordRows.clear();
            return fail(excel_texts::contactSupport);
        }
        json::Object record;
        record.reserve(qsizetype(m_headers.size()));
        QString missing;
        // Stops at the first empty required column, and the reason names that one alone: with
        // Second Name and Email both empty, it says "Second Name" is empty.
        for (size_t i = 0; i < m_headers.size() && missing.isEmpty(); ++i) {
            const QString text = sheet.cellText(row, int(i)).trimmed();
            if (text.isEmpty() && m_headers[i].isRequired)
                missing = m_headers[i].title;
            else
                record.insert(m_headers[i].key, text);
        }
        if (!missing.isEmpty()) {
            // The general message appears once, however many rows are incomplete; the details are
            // in skippedRows. hasError stays false, so the complete rows can still be imported.
            if (!response.errors.contains(excel_texts::missingFields))
                response.errors.append(excel_texts::missingFields);
            response.skippedRows.push_back({row + 1, QStringLiteral("\"%1\" is empty").arg(missing)});
            continue;
        }
        response.records.push_back(std::move(record));
        // Grows in step with records: entry i is the row of record i, which the import summary
        // relies on. The 1 turns the index into the spreadsheet's numbering.
        response.recordRows.push_back(row + 1);
    }
    return response;
}
