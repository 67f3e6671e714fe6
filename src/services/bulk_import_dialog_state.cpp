#include "services/bulk_import_dialog_state.h"

#include "services/media_service.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

#include <map>

namespace {
const QStringList uploadExtensions{QStringLiteral("xlsx")};
}

BulkImportDialogState::BulkImportDialogState(QObject *parent) : QObject(parent) {}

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

bool BulkImportDialogState::canConfirm() const
{
    return m_excel && m_response && !m_response->hasError;
}

QVariantList BulkImportDialogState::records() const
{
    QVariantList list;
    if (!m_response)
        return list;
    list.reserve(qsizetype(m_response->records.size()));
    for (const json::Object &record : m_response->records) {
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

QUrl BulkImportDialogState::suggestedTemplateUrl() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const ImportScreen screen = m_screen == Persons ? ImportScreen::Persons : ImportScreen::Vehicles;
    return QUrl::fromLocalFile(QDir(folder).filePath(ExcelService::templateFileName(screen)));
}

QStringList BulkImportDialogState::uploadNameFilters() const
{
    return MediaService::nameFilters(uploadExtensions);
}

bool BulkImportDialogState::downloadTemplate(const QUrl &target)
{
    bool written = false;
    if (target.isLocalFile()) {
        const QString path = target.toLocalFile();
        written = m_screen == Persons ? m_excelService.downloadImportPersonsTemplate(path)
                                      : m_excelService.downloadImportVehicleTemplate(path);
    }
    m_templateDownloaded = true;
    emit changed();
    return written;
}

void BulkImportDialogState::upload(const QUrl &file)
{
    const std::optional<QByteArray> bytes = MediaService::readPickedFile(file, uploadExtensions);
    if (!bytes)
        return;
    m_fileName = QFileInfo(file.toLocalFile()).fileName();
    m_excel = m_excelService.readExcelFile(*bytes);
    if (m_excel)
        m_response = m_excelService.getRecordsListFromExcel(*m_excel, headers());
    else
        m_response.reset();
    emit changed();
}

QStringList BulkImportDialogState::importSummary(int created, const QVariantList &skipped) const
{
    QStringList lines;
    lines.append(created == 1 ? QStringLiteral("1 record created.") : QStringLiteral("%1 records created.").arg(created));
    std::multimap<int, QString> left;
    if (m_response) {
        for (const SkippedSheetRow &row : m_response->skippedRows)
            left.emplace(row.rowNumber, row.reason);
        for (const QVariant &any : skipped) {
            const QVariantMap entry = any.toMap();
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
