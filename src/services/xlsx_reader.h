#pragma once

// Reads the first sheet of an XLSX workbook (an Office Open XML zip package) into cell texts.
//
// Uploads are outside input: every part is read through one budget of decompressed bytes and
// one of cells, any document type declaration is refused, and nothing outside the package is
// ever looked at (relationship targets are names inside the zip, never files or URLs).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace xlsx {

struct Limits {
    // Bytes decompressed from the zip over all parts read.
    qint64 maxDecompressedBytes = 64ll * 1024 * 1024;
    // Rows, cells and shared strings read, together.
    qint64 maxCells = 1'000'000;
    // When set (by another thread) the reading stops at the next cell or chunk, as a failure.
    const std::atomic<bool> *cancelled = nullptr;
};

struct Cell {
    // From 0 (column A).
    int column = 0;
    // The value as the user reads it: strings as written, numbers in their shortest form,
    // dates as ISO 8601, booleans as TRUE / FALSE, formulas by their cached result.
    QString text;
};

struct Row {
    // From 0 (row 1).
    int index = 0;
    // Ordered by column; cells without a value are left out.
    std::vector<Cell> cells;
};

struct Sheet {
    QString name;
    // Ordered by index; rows without any cell value are left out.
    std::vector<Row> rows;

    // The text of a cell; "" where the sheet has none.
    QString cellText(int row, int column) const;
    // One past the last row that holds a non-empty (after trimming) cell; 0 for an empty sheet.
    int usedRowCount() const;
};

struct Workbook {
    // The sheets' names in the workbook's own order.
    QStringList sheetNames;
    // The first sheet in that order; none when the workbook lists no sheet.
    std::optional<Sheet> firstSheet;
    // Set when the package is a workbook but its parts could not be read (malformed XML, a
    // document type declaration, a limit reached, a missing part): nothing of it may be used.
    QString failure;
    // What the reading decompressed, for the record of how far a refused file got.
    qint64 bytesDecompressed = 0;
};

// None when the bytes are not a zip package whose main part is a spreadsheet workbook.
std::optional<Workbook> readWorkbook(const QByteArray &bytes, const Limits &limits = {});

// The text form of a number cell's value: integers without a fraction ("123", not "123.0"),
// others in the shortest form that reads back the same. None when the text is not a number.
std::optional<QString> numberText(QStringView value);
// Whether a number format code shows a date or a time.
bool isDateFormat(int numFmtId, QStringView formatCode);
// A date serial number as ISO 8601 text (date, time, or both).
std::optional<QString> dateText(double serial, bool date1904);

} // namespace xlsx
