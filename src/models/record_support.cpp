#include "models/record_support.h"

using element = simdjson::dom::element;
using simdjson::dom::element_type;

RecordError::RecordError(QString record, QString key, QString problem)
    : FormatError(message(record, key, problem)), m_record(std::move(record)), m_key(std::move(key)),
      m_problem(std::move(problem))
{
}

QString RecordError::message(const QString &record, const QString &key, const QString &problem)
{
    if (key.isEmpty())
        return QStringLiteral("%1: %2").arg(record, problem);
    return QStringLiteral("%1: \"%2\" %3").arg(record, key, problem);
}

RecordError RecordError::atIndex(qsizetype index) const
{
    return RecordError(QStringLiteral("%1[%2]").arg(m_record).arg(index), m_key, m_problem);
}

namespace models::detail {

QString StringPool::get(std::string_view s)
{
    auto [it, added] = m_texts.try_emplace(s);
    if (added)
        it->second = json::toQString(s);
    return it->second;
}

ObjectReader::ObjectReader(element e, const char *record, StringPool *pool) : m_record(record), m_pool(pool)
{
    if (e.type() != element_type::OBJECT)
        throw RecordError(QLatin1String(record), QString(),
                          QStringLiteral("is %1; expected object").arg(QLatin1String(json::typeName(e.type()))));
    m_object = e.get_object().value_unsafe();
    for (auto field : m_object) {
        if (m_count == kCached) {
            m_overflow = true;
            break;
        }
        m_members[m_count++] = {field.key, field.value};
    }
}

const element *ObjectReader::find(std::string_view key) const
{
    for (int i = m_next; i < m_count; ++i) {
        if (m_members[i].key == key) {
            m_next = i + 1;
            return &m_members[i].value;
        }
    }
    for (int i = 0; i < m_next && i < m_count; ++i) {
        if (m_members[i].key == key) {
            m_next = i + 1;
            return &m_members[i].value;
        }
    }
    if (m_overflow) {
        // Rare: more members than cached. Skip the cached ones and scan the rest.
        int i = 0;
        for (auto field : m_object) {
            if (i++ >= kCached && field.key == key) {
                m_spill = field.value;
                return &m_spill;
            }
        }
    }
    return nullptr;
}

QString ObjectReader::toText(std::string_view s, Share share) const
{
    if (share == Share::Yes && m_pool)
        return m_pool->get(s);
    return json::toQString(s);
}

void ObjectReader::fail(std::string_view key, const QString &problem) const
{
    throw RecordError(QLatin1String(m_record), json::toQString(key), problem);
}

void ObjectReader::failType(std::string_view key, const element *e, const char *expected) const
{
    if (!e)
        fail(key, QStringLiteral("is missing; expected %1").arg(QLatin1String(expected)));
    fail(key, QStringLiteral("is %1; expected %2").arg(QLatin1String(json::typeName(e->type())), QLatin1String(expected)));
}

QString ObjectReader::text(std::string_view key, Share share) const
{
    const element *e = find(key);
    if (!e || e->type() != element_type::STRING)
        failType(key, e, "text");
    return toText(e->get_string().value_unsafe(), share);
}

std::optional<QString> ObjectReader::optText(std::string_view key, Share share) const
{
    const element *e = find(key);
    if (!e || e->type() == element_type::NULL_VALUE)
        return std::nullopt;
    if (e->type() != element_type::STRING)
        failType(key, e, "text");
    return toText(e->get_string().value_unsafe(), share);
}

QString ObjectReader::textOrEmpty(std::string_view key, Share share) const
{
    std::optional<QString> s = optText(key, share);
    return s ? *std::move(s) : QString();
}

qint64 ObjectReader::integer(std::string_view key) const
{
    const element *e = find(key);
    if (!e || e->type() != element_type::INT64) {
        if (e && e->type() == element_type::UINT64)
            fail(key, QStringLiteral("is an integer out of range"));
        failType(key, e, "integer");
    }
    return e->get_int64().value_unsafe();
}

std::optional<qint64> ObjectReader::optInteger(std::string_view key) const
{
    const element *e = find(key);
    if (!e || e->type() == element_type::NULL_VALUE)
        return std::nullopt;
    return integer(key);
}

double ObjectReader::number(std::string_view key) const
{
    const element *e = find(key);
    if (e) {
        switch (e->type()) {
        case element_type::INT64: return double(e->get_int64().value_unsafe());
        case element_type::UINT64: return double(e->get_uint64().value_unsafe());
        case element_type::DOUBLE: return e->get_double().value_unsafe();
        default: break;
        }
    }
    failType(key, e, "number");
}

CivilDateTime ObjectReader::time(std::string_view key) const
{
    const element *e = find(key);
    if (!e || e->type() != element_type::STRING)
        failType(key, e, "date-time text");
    std::optional<CivilDateTime> t = CivilDateTime::parse(e->get_string().value_unsafe());
    if (!t)
        fail(key, QStringLiteral("is not an ISO-8601 date-time"));
    return *t;
}

std::optional<element> ObjectReader::optElement(std::string_view key) const
{
    const element *e = find(key);
    if (!e || e->type() == element_type::NULL_VALUE)
        return std::nullopt;
    return *e;
}

element ObjectReader::required(std::string_view key, element_type type, const char *expected) const
{
    const simdjson::dom::element *e = find(key);
    if (!e || e->type() != type)
        failType(key, e, expected);
    return *e;
}

simdjson::dom::array arrayOf(simdjson::dom::element e, const char *record)
{
    if (e.type() != element_type::ARRAY)
        throw RecordError(QStringLiteral("%1 list").arg(QLatin1String(record)), QString(),
                          QStringLiteral("is %1; expected array").arg(QLatin1String(json::typeName(e.type()))));
    return e.get_array().value_unsafe();
}

} // namespace models::detail
