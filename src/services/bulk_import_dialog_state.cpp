/*
 * Takes the import dialog from the template to the records ready for import. An upload is read and
 * parsed on a worker thread into a shared Reading, which is queued back to the window's thread,
 * and only there do its results become the dialog's state. The identity of the current Reading
 * decides whether an answer still counts, so a replaced or cancelled one is dropped. After the
 * import, the summary combines the rows left out while reading with those the import refused.
 */
#include "services/bulk_import_dialog_state.h"

#include "i18n/my_localization.h"
#include "services/media_service.h"
#include "util/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QVariantMap>

#include <map>

namespace {
const QStringList uploadExtensions{QStringLiteral("xlsx")};
}

// One upload's reading: what the worker reads, and the flag that stops it.
struct BulkImportDialogState::Reading {
    QUrl file;
    // Set on the window's thread and polled by the worker, hence atomic.
    std::atomic<bool> cancelled{false};
    // Filled in by the worker, read on the window's thread once it is done.
    bool readable = false;
    // Stays empty when the file was read but is no workbook; finishReading then clears the earlier
    // one.
    std::optional<xlsx::Workbook> excel;
    std::optional<ExcelImportResponse> response;
};

BulkImportDialogState::BulkImportDialogState(QObject *parent) : QObject(parent)
{
    // One thread makes the readings run one after another: a new upload starts only when the
    // cancelled one before it has stopped.
    m_readers.setMaxThreadCount(1);
}

BulkImportDialogState::~BulkImportDialogState()
{
    if (m_reading)
        m_reading->cancelled = true;
    // The worker sees the flag at its next cell or chunk; its answer, posted to this object, is
    // dropped with it.
    m_readers.waitForDone();
}

void BulkImportDialogState::setImportScreen(Screen screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    emit importScreenChanged();
}

const std::vector<ColHeader> &BulkImportDialogState::headers() const
{
    return m_screen == Persons ? personsHeaderFormat() : vehiclesListHeaderFormat();
}

QStringList BulkImportDialogState::errors() const
{
    return m_response ? m_response->errors : QStringList();
}

// A message alone does not block the import: with three complete rows and one incomplete one,
// errors() holds a text, but hasError is false and the three can be confirmed.
bool BulkImportDialogState::canConfirm() const
{
    // A sheet with captions only, or whose rows give no record (formulas without a cached value
    // read as empty cells), has nothing to import.
    return m_excel && m_response && !m_response->hasError && !m_response->records.empty() && !m_reading;
}

QVariantList BulkImportDialogState::records() const
{
    QVariantList list;
    if (!m_response)
        return list;
    list.reserve(qsizetype(m_response->records.size()));
    for (const json::Object &record : m_response->records) {
        // A QVariantMap sorts its keys, so the column order is lost here and values have to be
        // looked up by key.
        QVariantMap map;
        for (const auto &[key, value] : record)
            map.insert(key, value.toString());
        list.append(map);
    }
    return list;
}

int BulkImportDialogState::recordCount() const
{
    return m_response ? int(m_response->records.size()) : 0;
}

QUrl BulkImportDialogState::templateFolder() const
{
    // The save dialog must open in a folder that is there: the downloads folder may not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QString BulkImportDialogState::templateFileName() const
{
    return ExcelService::templateFileName(m_screen == Persons ? ImportScreen::Persons : ImportScreen::Vehicles);
}

bool BulkImportDialogState::downloadTemplate(const QUrl &target)
{
    if (target.isEmpty()) {
        // Cancelling the save opens the upload step, yet the result is false because no file was
        // written.
        m_templateDownloaded = true;
        m_templateError.clear();
        emit changed();
        return false;
    }
    // The reason reported when the target is not local; otherwise the service replaces it if the
    // writing fails.
    QString reason = QStringLiteral("not a local file");
    bool written = false;
    if (target.isLocalFile()) {
        const QString path = target.toLocalFile();
        written = m_screen == Persons ? m_excelService.downloadImportPersonsTemplate(path, &reason)
                                      : m_excelService.downloadImportVehicleTemplate(path, &reason);
    }
    if (written) {
        m_templateDownloaded = true;
        m_templateError.clear();
    } else {
        // templateDownloaded is not reset, so a failed second save does not close an upload step
        // that is already open.
        m_templateError = MyLocalization::templateNotSaved().arg(reason);
    }
    emit changed();
    return written;
}

void BulkImportDialogState::upload(const QUrl &file)
{
    if (m_reading)
        m_reading->cancelled = true;
    // A fresh object for each upload: the flag of the replaced reading stays set for its worker,
    // and finishReading can tell the two apart by pointer.
    auto reading = std::make_shared<Reading>();
    reading->file = file;
    m_reading = reading;
    // The lambda captures the vector itself, not the reference, so a change of screen during the
    // reading does not alter the columns it looks for.
    const std::vector<ColHeader> &format = headers();
    QPointer<BulkImportDialogState> self(this);
    m_readers.start([reading, format, self] {
        xlsx::Limits limits;
        // The pointer stays valid because the lambda holds the shared reading for as long as it
        // runs.
        limits.cancelled = &reading->cancelled;
        // The worker has a service of its own, as parsing stores the headers in the service.
        ExcelService service(limits);
        // Already true when the upload was replaced or cancelled while it waited for the thread;
        // the file is then not opened.
        if (!reading->cancelled) {
            const std::optional<QByteArray> bytes = MediaService::readPickedFile(reading->file, uploadExtensions);
            reading->readable = bytes.has_value();
            if (bytes)
                reading->excel = service.readExcelFile(*bytes);
            if (reading->excel && !reading->cancelled)
                reading->response = service.getRecordsListFromExcel(*reading->excel, format);
        }
        if (reading->cancelled) {
            logging::developer(QStringLiteral("Upload reading cancelled: %1 bytes decompressed")
                                   .arg(reading->excel ? reading->excel->bytesDecompressed : 0));
            return;
        }
        // Queued to the window's thread; dropped when the state is gone by then.
        QMetaObject::invokeMethod(self.data(), [self, reading] {
            if (self)
                self->finishReading(reading);
        }, Qt::QueuedConnection);
    });
    emit changed();
}

void BulkImportDialogState::finishReading(const std::shared_ptr<Reading> &reading)
{
    // The flag may be set after the worker's last check, when the answer is already queued. If A
    // is uploaded and then B, A's late answer no longer matches m_reading and changes nothing.
    if (reading != m_reading || reading->cancelled)
        return;
    m_reading.reset();
    // An unreadable file keeps the earlier name, workbook and records together. A readable one
    // replaces all three, even with empty results.
    if (reading->readable) {
        m_fileName = QFileInfo(reading->file.toLocalFile()).fileName();
        m_excel = std::move(reading->excel);
        m_response = std::move(reading->response);
    }
    emit changed();
}

void BulkImportDialogState::cancelReading()
{
    if (!m_reading)
        return;
    m_reading->cancelled = true;
    // The worker still holds its share, so this ends only the dialog's interest; reading() is
    // false at once.
    m_reading.reset();
    emit changed();
}

QUrl BulkImportDialogState::fileInFolder(const QUrl &folder, const QString &name) const
{
    // An absolute name wins over the folder, and dots are resolved: "../b.xlsx" in /home/a gives
    // /home/b.xlsx.
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(folder.toLocalFile()).absoluteFilePath(name)));
}

bool BulkImportDialogState::isFile(const QUrl &file) const
{
    return file.isLocalFile() && QFileInfo(file.toLocalFile()).isFile();
}

bool BulkImportDialogState::isFolder(const QUrl &file) const
{
    return file.isLocalFile() && QFileInfo(file.toLocalFile()).isDir();
}

QString BulkImportDialogState::localPath(const QUrl &file) const
{
    return QDir::toNativeSeparators(file.toLocalFile());
}

QString BulkImportDialogState::fileNameOf(const QUrl &file) const
{
    return QFileInfo(file.toLocalFile()).fileName();
}

QStringList BulkImportDialogState::importSummary(int created, const QVariantList &skipped) const
{
    QStringList lines;
    lines.append(created == 1 ? QStringLiteral("1 record created.") : QStringLiteral("%1 records created.").arg(created));
    // Sorted by row number, so both sources appear in sheet order; several reasons for one row are
    // kept.
    std::multimap<int, QString> left;
    if (m_response) {
        for (const SkippedSheetRow &row : m_response->skippedRows)
            left.emplace(row.rowNumber, row.reason);
        for (const QVariant &any : skipped) {
            const QVariantMap entry = any.toMap();
            // The import counts records, not rows. If rows 6 and 8 gave the records and row 7 was
            // incomplete, index 1 becomes row 8, and the summary lists row 7, then row 8.
            const int index = entry.value(QStringLiteral("index")).toInt();
            if (index >= 0 && size_t(index) < m_response->recordRows.size())
                left.emplace(m_response->recordRows[size_t(index)], entry.value(QStringLiteral("reason")).toString());
        }
    }
    if (!left.empty())
        lines.append(left.size() == 1 ? QStringLiteral("1 row not imported:")
                                      : QStringLiteral("%1 rows not imported:").arg(left.size()));
    for (const auto &[row, reason] : left)
        lines.append(QStringLiteral("Row %1: %2").arg(row).arg(reason));
    return lines;
}
