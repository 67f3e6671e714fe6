#include "services/media_service.h"

#include "util/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> MediaService::readPickedFile(const QUrl &file, const QStringList &extensions)
{
    if (!file.isLocalFile())
        return std::nullopt;
    const QString path = file.toLocalFile();
    const QFileInfo info(path);
    // The dialog's filter can be typed past: the extension is checked again here.
    const bool allowed = std::any_of(extensions.begin(), extensions.end(), [&](const QString &extension) {
        return info.suffix().compare(extension, Qt::CaseInsensitive) == 0;
    });
    if (!allowed || !info.isFile())
        return std::nullopt;
    if (info.size() > maxFileBytes) {
        logging::elog(QStringLiteral("File not read: %1 is larger than %2 bytes")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(maxFileBytes));
        return std::nullopt;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        logging::elog(QStringLiteral("File not read: %1: %2").arg(QDir::toNativeSeparators(path), in.errorString()));
        return std::nullopt;
    }
    // Read up to one byte past the limit: a file that grew since it was looked at is still refused.
    QByteArray bytes = in.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes || in.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
