#pragma once

// The spreadsheet import of persons and vehicles: the downloadable templates of the two column
// formats, and the reading of an uploaded workbook's rows into records.

#include "json/json.h"
#include "services/xlsx_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One column of an import format.
struct ColHeader {
    // The caption, exactly as it must stand in the header row.
    QString title;
    // A row without a value here is not imported; the template shows the caption in red.
    bool isRequired = false;
    // The key of the column's value in a record.
    QString key;
};

const std::vector<ColHeader> &personsHeaderFormat();
const std::vector<ColHeader> &vehiclesListHeaderFormat();

// Which import a dialog serves.
enum class ImportScreen { Vehicles, Persons };

// A row below the header that was left out, and why.
struct SkippedSheetRow {
    // As the spreadsheet numbers it (1 is the first row).
    int rowNumber = 0;
    QString reason;
    bool operator==(const SkippedSheetRow &) const = default;
};

struct ExcelImportResponse {
    // The workbook cannot be read as an import at all: nothing may be imported.
    bool hasError = false;
    // One per complete row, in row order, keyed by the columns' keys in the format's order.
    std::vector<json::Object> records;
    // The spreadsheet's row number of each record (1 is the first row); not part of the record.
    std::vector<int> recordRows;
    // The incomplete rows that were left out.
    std::vector<SkippedSheetRow> skippedRows;
    // Texts for the user; may hold a message while hasError is false.
    QStringList errors;
};

namespace excel_texts {
inline const QString missingSheet = QStringLiteral("Failed to located sheet!");
inline const QString missingHeaders = QStringLiteral("Failed to locate row with Headers!");
inline const QString missingFields = QStringLiteral("One or more records have missing required fields");
inline const QString contactSupport = QStringLiteral("Something went wrong, please contact support.");
} // namespace excel_texts

// Made anew for each import dialog.
class ExcelService {
public:
    explicit ExcelService(xlsx::Limits limits = {}) : m_limits(limits) {}

    // The workbook, or none when the bytes are not an XLSX workbook.
    std::optional<xlsx::Workbook> readExcelFile(const QByteArray &bytes) const;

    // Writes the template of a format to `path` (".xlsx" is added when the path lacks it).
    // A failure is logged and returns false, with its reason for the user in `reason` when given.
    bool creatImportTemplate(const std::vector<ColHeader> &format, const QString &path, QString *reason = nullptr) const;
    bool downloadImportPersonsTemplate(const QString &path, QString *reason = nullptr) const;
    bool downloadImportVehicleTemplate(const QString &path, QString *reason = nullptr) const;
    // The file name a template is offered under: "persons_import.xlsx", "vehicles_import.xlsx".
    static QString templateFileName(ImportScreen screen);

    // The index (from 0) of the first row whose first cells hold the captions of `headers`.
    std::optional<int> findHeadersRowIndex(const xlsx::Sheet &sheet) const;
    ExcelImportResponse getRecordsListFromExcel(const xlsx::Workbook &workbook, const std::vector<ColHeader> &format);

    const std::vector<ColHeader> &headers() const { return m_headers; }

private:
    xlsx::Limits m_limits;
    std::vector<ColHeader> m_headers;
};
