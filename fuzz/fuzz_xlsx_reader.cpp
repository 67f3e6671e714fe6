// Uploaded spreadsheets into the import reader. The first byte picks the shape: odd, the rest is
// the file as uploaded (a zip package or anything else); even, the rest is split at each 0x1e byte into
// the workbook, its relationships, the first sheet, the shared strings and the styles, packed
// into a stored zip, so that the XML readers are reached without the fuzzer having to forge
// deflate streams and checksums. Every reading ends in a workbook, a refusal or a failure text;
// records always carry one entry per column and stand in row order below the header.

#include "fuzz_support.h"

#include "services/excel_service.h"

#include <zip.h>

#include <cstdint>

namespace {

QByteArray storedZip(const std::vector<std::pair<const char *, QByteArray>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return {};
    }
    zip_source_keep(source);
    for (const auto &[name, data] : entries) {
        zip_source_t *part = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name, part, 0);
        if (index >= 0)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    QByteArray out;
    if (zip_close(archive) == 0 && zip_source_open(source) == 0) {
        zip_source_seek(source, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(source);
        zip_source_seek(source, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            if (zip_source_read(source, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
        zip_source_close(source);
    } else {
        zip_discard(archive);
    }
    zip_source_free(source);
    return out;
}

void check(const ExcelImportResponse &response, const std::vector<ColHeader> &format)
{
    if (response.hasError && (!response.records.empty() || response.errors.size() != 1))
        fuzz::fail("a refused reading carries records or not exactly one message");
    if (response.records.size() != response.recordRows.size())
        fuzz::fail("records and their row numbers differ in number");
    int last = 0;
    for (size_t i = 0; i < response.records.size(); ++i) {
        if (response.records[i].size() != qsizetype(format.size()))
            fuzz::fail("a record without one entry per column");
        if (response.recordRows[i] <= last)
            fuzz::fail("records out of row order");
        last = response.recordRows[i];
    }
    if (!response.skippedRows.empty() && !response.errors.contains(excel_texts::missingFields))
        fuzz::fail("rows left out without the message");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QByteArray file;
    if (data[0] & 1) {
        file = rest;
    } else {
        const QList<QByteArray> parts = rest.split('\x1e');
        static const char *const names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                            "xl/sharedStrings.xml", "xl/styles.xml"};
        std::vector<std::pair<const char *, QByteArray>> entries;
        for (qsizetype i = 0; i < parts.size() && i < 5; ++i)
            entries.emplace_back(names[i], parts[i]);
        file = storedZip(entries);
    }
    // Small budgets keep each run short; the limits themselves are what is tried.
    xlsx::Limits limits;
    limits.maxDecompressedBytes = 1 << 20;
    limits.maxCells = 20000;
    ExcelService service(limits);
    const auto workbook = service.readExcelFile(file);
    if (!workbook)
        return 0;
    if (!workbook->failure.isEmpty() && workbook->firstSheet)
        fuzz::fail("a failed reading kept its sheet");
    if (workbook->bytesDecompressed > limits.maxDecompressedBytes + 64 * 1024)
        fuzz::fail("decompressed past the budget");
    check(service.getRecordsListFromExcel(*workbook, personsHeaderFormat()), personsHeaderFormat());
    check(service.getRecordsListFromExcel(*workbook, vehiclesListHeaderFormat()), vehiclesListHeaderFormat());
    return 0;
}
