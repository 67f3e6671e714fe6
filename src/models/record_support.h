#pragma once

// What every record reader and writer shares: the reading error, a strict field reader over a
// simdjson object, the text pool that list readers share, and hashing helpers.

#include "json/json_reader.h"
#include "models/civil_date_time.h"
#include "util/errors.h"

#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <simdjson.h>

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

enum class Share { No, Yes };

// Reads the members of one JSON object by key, strictly: a required key must be present with the
// stated type, an optional one may also be missing or null. Each failure throws RecordError.
class ObjectReader {
public:
    // Throws when `element` is not an object.
    ObjectReader(simdjson::dom::element element, const char *record, StringPool *pool = nullptr);

    QString text(std::string_view key, Share share = Share::No) const;
    std::optional<QString> optText(std::string_view key, Share share = Share::No) const;
    // Missing or null gives the empty text.
    QString textOrEmpty(std::string_view key, Share share = Share::No) const;

    qint64 integer(std::string_view key) const;
    std::optional<qint64> optInteger(std::string_view key) const;
    // Any JSON number.
    double number(std::string_view key) const;

    CivilDateTime time(std::string_view key) const;

    [[noreturn]] void fail(std::string_view key, const QString &problem) const;

private:
    // Present (possibly null) member, or nullptr.
    const simdjson::dom::element *find(std::string_view key) const;
    QString toText(std::string_view s, Share share) const;
    qint64 integerOf(std::string_view key, const simdjson::dom::element *e) const;
    [[noreturn]] void failType(std::string_view key, const simdjson::dom::element *e, const char *expected) const;

    // The first members are copied out once so that each key is found by a short scan that
    // starts after the previous hit: answers list their keys in the order the readers ask.
    static constexpr int kCached = 24;
    struct Member {
        std::string_view key;
        simdjson::dom::element value;
    };
    Member m_members[kCached];
    int m_count = 0;
    mutable int m_next = 0;
    bool m_overflow = false;
    simdjson::dom::object m_object;
    mutable simdjson::dom::element m_spill;
    const char *m_record;
    StringPool *m_pool;
};

// The root of an answer or element must be an array; throws RecordError otherwise.
simdjson::dom::array arrayOf(simdjson::dom::element element, const char *record);

// Reads every element of an array with R::fromJson; one failure fails the whole list.
template <typename R>
std::vector<R> readList(simdjson::dom::element element)
{
    const simdjson::dom::array array = arrayOf(element, R::kRecordName);
    std::vector<R> out;
    out.reserve(array.size());
    StringPool pool;
    qsizetype index = 0;
    for (simdjson::dom::element e : array) {
        try {
            out.push_back(R::fromJson(e, &pool));
        } catch (const RecordError &error) {
            throw error.atIndex(index);
        }
        ++index;
    }
    return out;
}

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

// Reads the list under "Data" of an answer object: a missing or null "Data" gives an empty list,
// anything else must be an array of R.
template <typename R>
std::vector<R> listFromData(simdjson::dom::element root)
{
    if (root.type() != simdjson::dom::element_type::OBJECT)
        throw RecordError(QStringLiteral("%1 list").arg(QLatin1String(R::kRecordName)), QString(),
                          QStringLiteral("answer is %1; expected object").arg(QLatin1String(json::typeName(root.type()))));
    simdjson::dom::element data;
    if (root.get_object().value_unsafe().at_key("Data").get(data) != simdjson::SUCCESS
        || data.type() == simdjson::dom::element_type::NULL_VALUE)
        return {};
    if (data.type() != simdjson::dom::element_type::ARRAY)
        throw RecordError(QStringLiteral("%1 list").arg(QLatin1String(R::kRecordName)), QStringLiteral("Data"),
                          QStringLiteral("is %1; expected array").arg(QLatin1String(json::typeName(data.type()))));
    return models::detail::readList<R>(data);
}
