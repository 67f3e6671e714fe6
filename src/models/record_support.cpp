/*
 * Turns parsed JSON objects into checked field values for the record types. A record's fromJson
 * builds an ObjectReader, which copies out the leading members, and then asks it for one key after
 * another: find locates the member, the typed getters check its type, and a mismatch throws
 * RecordError. Texts marked for sharing go through the StringPool, so a repeated text is converted
 * once per pool. The reader keeps views into the parsed document, which must therefore outlive it.
 */
#include "models/record_support.h"

#include "models/record_reader.h"

#include <cstring>

using element = simdjson::dom::element;
using simdjson::dom::element_type;

// The base is initialised before the members, so message reads the three texts before they are
// moved away.
RecordError::RecordError(QString record, QString key, QString problem)
    : FormatError(message(record, key, problem)), m_record(std::move(record)), m_key(std::move(key)),
      m_problem(std::move(problem))
{
}

QString RecordError::message(const QString &record, const QString &key, const QString &problem)
{
    if (key.isEmpty())
        return QStringLiteral("%1: %2").arg(record, problem);
    // The three-argument arg fills all places in one pass, so a percent sign inside the key or
    // problem is not taken for a place marker. A missing Id in the fourth vehicle gives:
    // Vehicle[3]: "Id" is missing; expected text.
    return QStringLiteral("%1: \"%2\" %3").arg(record, key, problem);
}

RecordError RecordError::atIndex(qsizetype index) const
{
    return RecordError(QStringLiteral("%1[%2]").arg(m_record).arg(index), m_key, m_problem);
}

namespace models::detail {

namespace {

// Copying into a zeroed word allows unaligned addresses and leaves the unused bytes zero. Callers
// must keep n at 8 or less.
inline quint64 load(const char *p, size_t n)
{
    quint64 v = 0;
    std::memcpy(&v, p, n);
    return v;
}

inline quint64 mix(quint64 h, quint64 v)
{
    h = (h ^ v) * 0x9e3779b97f4a7c15ull;
    // Multiplication carries only upwards, so the high bits are folded back into the low ones,
    // which pick the slot.
    return h ^ (h >> 29);
}

// The texts pooled are ids and names: their length and first and last eight bytes tell them apart
// well enough, and equal hashes are compared in full anyway.
quint32 hashText(std::string_view s)
{
    const size_t n = s.size();
    // Starting from the length separates short texts that differ only in trailing zero bytes. A
    // 10-byte text loads bytes 0-7 and 2-9; two 20-byte texts that differ only in bytes 8-11 hash
    // alike and are told apart by get.
    quint64 h = n;
    if (n >= 8) {
        h = mix(h, load(s.data(), 8));
        h = mix(h, load(s.data() + n - 8, 8));
    } else if (n > 0) {
        h = mix(h, load(s.data(), n));
    }
    return quint32(h ^ (h >> 32));
}

} // namespace

const QString &StringPool::get(std::string_view s)
{
    // Growing at half full, and before the mask is taken, keeps an empty slot in the table, which
    // is what ends the probe loop for a new text.
    if (m_entries.size() * 2 >= m_slots.size())
        grow();
    const quint32 h = hashText(s);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (!slot.entry) {
            // The offset is taken before the bytes are appended, and the slot number after the
            // entry is added. With "abc" and then "de" as the first texts, the second gets offset
            // 3, size 2 and slot entry 2.
            m_entries.push_back({quint32(m_bytes.size()), quint32(s.size()), json::toQString(s)});
            m_bytes.append(s);
            slot = {h, quint32(m_entries.size())};
            return m_entries.back().text;
        }
        if (slot.hash == h) {
            const Entry &e = m_entries[slot.entry - 1];
            if (e.size == s.size() && std::memcmp(m_bytes.data() + e.offset, s.data(), s.size()) == 0)
                return e.text;
        }
    }
}

// Doubles the table from 0 to 256, then to 512 once 128 texts are held; sizes stay powers of two
// so that the mask works. The stored hashes place the slots again without reading any text, and no
// comparison is needed because the entries are distinct.
void StringPool::grow()
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(256, m_slots.size() * 2)));
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.entry)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].entry)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

ObjectReader::ObjectReader(element e, const char *record, StringPool *pool) : m_record(record), m_pool(pool)
{
    if (e.type() != element_type::OBJECT)
        throw RecordError(QLatin1String(record), QString(),
                          QStringLiteral("is %1; expected object").arg(QLatin1String(json::typeName(e.type()))));
    m_object = e.get_object().value_unsafe();
    for (auto field : m_object) {
        // Only a 25th member sets the flag; an object of exactly 24 is fully cached and a missing
        // key needs no second scan.
        if (m_count == kCached) {
            m_overflow = true;
            break;
        }
        m_members[m_count++] = {field.key, field.value};
    }
}

namespace {

// Keys are short; comparing them inline beats a call to memcmp.
inline bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const size_t n = a.size();
    if (n >= 8) {
        // The two loads overlap for 8 to 16 bytes and cover the whole key: for the 13 bytes of
        // "VehicleTypeId" they are 0-7 and 5-12. Longer keys also compare the n - 16 bytes between
        // them.
        if (load(a.data(), 8) != load(b.data(), 8) || load(a.data() + n - 8, 8) != load(b.data() + n - 8, 8))
            return false;
        return n <= 16 || std::memcmp(a.data() + 8, b.data() + 8, n - 16) == 0;
    }
    return load(a.data(), n) == load(b.data(), n);
}

} // namespace

const element *ObjectReader::find(std::string_view key) const
{
    // A hit at index 4 makes the next search start at 5, and the second loop wraps round to the
    // members before it. A miss leaves m_next alone, so an absent optional key does not lose the
    // place. This changes state in a const method, so one reader must not serve two threads.
    for (int i = m_next; i < m_count; ++i) {
        if (sameKey(m_members[i].key, key)) {
            m_next = i + 1;
            return &m_members[i].value;
        }
    }
    for (int i = 0; i < m_next && i < m_count; ++i) {
        if (sameKey(m_members[i].key, key)) {
            m_next = i + 1;
            return &m_members[i].value;
        }
    }
    if (m_overflow) {
        // Rare: more members than cached. Skip the cached ones and scan the rest.
        int i = 0;
        for (auto field : m_object) {
            if (i++ >= kCached && sameKey(field.key, key)) {
                // The iterated field is a temporary, so its value is kept in the reader; the
                // pointer holds only until another key is found this way.
                m_spill = field.value;
                return &m_spill;
            }
        }
    }
    return nullptr;
}

QString ObjectReader::toText(std::string_view s, Share share) const
{
    // Without a pool, as when a single record is read, sharing is ignored and the text is simply
    // converted.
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
    // The type check must come before value_unsafe, which does not check. failType does not
    // return, so e is a valid string below.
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
    return integerOf(key, find(key));
}

qint64 ObjectReader::integerOf(std::string_view key, const element *e) const
{
    if (!e || e->type() != element_type::INT64) {
        // The parser uses the unsigned type only for values above the signed maximum, such as
        // 9223372036854775808, so these get a clearer message. A number written as 5.0 is a double
        // and is refused as well.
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
    return integerOf(key, e);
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
    // Reached for a missing member and for a non-number, null included.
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

simdjson::dom::array arrayOf(simdjson::dom::element e, const char *record)
{
    if (e.type() != element_type::ARRAY)
        throw RecordError(QStringLiteral("%1 list").arg(QLatin1String(record)), QString(),
                          QStringLiteral("is %1; expected array").arg(QLatin1String(json::typeName(e.type()))));
    return e.get_array().value_unsafe();
}

} // namespace models::detail
