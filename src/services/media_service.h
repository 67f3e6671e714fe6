#pragma once

// Picking a file for upload. The open dialog is a view (the import dialog holds it);
// this reads what was chosen, only a local file with one of the allowed extensions and of a
// bounded size.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class MediaService {
public:
    // Larger uploads are refused rather than read whole into memory.
    static constexpr qint64 maxFileBytes = 64ll * 1024 * 1024;

    // The whole content of the chosen file; none when the choice is not a readable local file with
    // one of the extensions, or is larger than maxFileBytes (logged).
    static std::optional<QByteArray> readPickedFile(const QUrl &file, const QStringList &extensions);
};
