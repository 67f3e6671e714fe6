#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// A reader of the text values of an INI file as Qt's settings writer writes them: sections,
// keys with "\" for "/" and %XX / %UXXXX escapes, values plain or in quotes with the backslash
// escapes, "@@" for a leading "@", "@String(...)", "@ByteArray(...)", ";" comments, line continuations. It never
// decodes a "@Variant(...)" value (Qt would run it through QDataStream, which a crafted value
// makes allocate without bound): such a value, a list (an unquoted comma) and "@Invalid()" are
// left out and named in `skipped`. A file larger than kMaxFileSize is not read at all.
namespace ini {

inline constexpr qsizetype kMaxFileSize = 1024 * 1024;

struct Texts {
    QHash<QString, QString> values; // "section/key" -> text; the last of a repeated key wins
    QStringList skipped;            // keys whose value is no text
    QString error;                  // why the file was not read; empty when it was
};

Texts parse(const QByteArray &content);
// A missing file reads as empty, without an error.
Texts readFile(const QString &path);

} // namespace ini
