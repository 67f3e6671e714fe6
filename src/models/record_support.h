#pragma once

// What the records' headers share: the reading error, the text pool that list readers share, and
// hashing helpers. The readers over simdjson elements (ObjectReader, readList, listFromData) are in
// models/record_reader.h, which only the files that read records include.

#include "json/json.h"
#include "json/simdjson_fwd.h"
#include "models/civil_date_time.h"
#include "util/errors.h"

#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// A record that could not be read. The message names the record (with the element's index when
// it came from a list), the key and what was wrong, never the input itself.
class RecordError : public FormatError {
public:
    RecordError(QString record, QString key, QString problem);

    const QString &record() const { return m_record; }
    const QString &key() const { return m_key; }
    const QString &problem() const { return m_problem; }

    // The same error for the element at `index` of a list: "Vehicle[3]".
    RecordError atIndex(qsizetype index) const;

private:
    static QString message(const QString &record, const QString &key, const QString &problem);
    QString m_record, m_key, m_problem;
};

namespace models::detail {

// Texts that repeat across the elements of one answer (tenant, vehicle and assignee ids and
// names) are converted once and then shared: a list reader keeps one pool for all its elements.
// The views point into the parsed document, so a pool lives no longer than one reading.
class StringPool {
public:
    // The shared text for `s`; the reference is valid until the next call.
    const QString &get(std::string_view s);

private:
    // Open addressing with linear probing over a compact table of (hash, entry) pairs, so that a
    // lookup touches little memory while the parse streams through the cache. The key bytes are
    // copied into one buffer of the pool's own: compared in place they would be scattered over the
    // whole document and miss the cache on every lookup.
    struct Entry {
        quint32 offset;
        quint32 size;
        QString text;
    };
    struct Slot {
        quint32 hash = 0;
        quint32 entry = 0; // index into m_entries plus one; 0 for an empty slot
    };
    void grow();
    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    std::string m_bytes;
};

// An absent text is written as the empty text by the text-only writers.
inline QString orEmpty(const std::optional<QString> &s)
{
    return s ? *s : QString();
}

// An optional number for a QML property: an invalid QVariant when absent.
template <typename T>
QVariant toVariant(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// An optional field hashes as (present, value), so that absent and a present default differ.
template <typename T>
const T &hashable(const T &v)
{
    return v;
}
template <typename T>
std::pair<bool, T> hashable(const std::optional<T> &v)
{
    return v ? std::pair<bool, T>(true, *v) : std::pair<bool, T>(false, T());
}

// Hashes a tuple of fields (the same tuple that equality compares).
template <typename... T>
size_t hashFields(const std::tuple<T...> &fields, size_t seed)
{
    return std::apply([seed](const auto &...f) { return qHashMulti(seed, hashable(f)...); }, fields);
}

} // namespace models::detail
