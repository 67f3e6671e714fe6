#pragma once

// Small helpers shared by the record tests: parse JSON text, load a fixture, write a body as text,
// and catch the reading error of a call.

#include "models/record_reader.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace records_test {

inline std::shared_ptr<const json::Document> parse(const QByteArray &text)
{
    return json::Document::parse(text);
}

inline QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VTL_RECORD_FIXTURES "/%1").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

inline QString body(const json::Object &object)
{
    return QString::fromUtf8(json::write(object));
}

// The error that `read` throws on the document parsed from `text`, or nullopt when it reads.
inline std::optional<RecordError> readingError(const QByteArray &text,
                                               const std::function<void(simdjson::dom::element)> &read)
{
    const auto doc = parse(text);
    try {
        read(doc->root());
    } catch (const RecordError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace records_test

// Checks that `read` fails on `text` naming `key` with a problem that contains `problem`.
#define VERIFY_READING_FAILS(text, read, key, problem)                                                            \
    do {                                                                                                           \
        const auto error_ = records_test::readingError(text, read);                                               \
        QVERIFY2(error_.has_value(), "reading succeeded");                                                         \
        QCOMPARE(error_->key(), QString(key));                                                                     \
        QVERIFY2(error_->problem().contains(QString(problem)), qPrintable(error_->reason()));                     \
    } while (false)
