#pragma once

// The strict readers of records over simdjson elements: a field reader for one object and the
// list readers. Implemented in record_support.cpp.

#include "json/json_reader.h"
#include "models/record_support.h"
#include "util/huge_pages.h"

#include <simdjson.h>

#include <optional>
#include <string_view>
#include <vector>

namespace models::detail {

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
    adviseHugePages(out.data(), out.capacity() * sizeof(R)); // a long list is tens of MiB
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
