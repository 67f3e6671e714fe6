/*
 * Implements the owned JSON values, the insertion-ordered object and two ways to turn them into
 * text. write() produces strict JSON as UTF-8, while displayText() produces a loose form without
 * quotes or escapes that cannot be parsed back. Both walk a value recursively and append to one
 * output buffer. An object keeps its members in a vector, which sets the output order, and adds a
 * hash index from 16 members on.
 */
#include "json/json.h"

#include "util/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace json {

Value::Value(Array a) : m_v(std::make_shared<const Array>(std::move(a))) {}
Value::Value(Object o) : m_v(std::make_shared<const Object>(std::move(o))) {}

bool Value::operator==(const Value &other) const
{
    // Numbers of different types are never equal: the integer 1 differs from the real 1.0.
    if (m_v.index() != other.m_v.index())
        return false;
    switch (type()) {
    // Arrays and objects are held by shared pointer, so comparing the variants would compare
    // addresses; these cases compare the contents.
    case Type::Array:
        return toArray() == other.toArray();
    case Type::Object:
        return toObject() == other.toObject();
    default:
        return m_v == other.m_v;
    }
}

Object::Object(std::initializer_list<Member> members)
{
    for (const auto &m : members)
        insert(m.first, m.second);
}

namespace {
// Below this many members a scan is cheaper than the index.
constexpr size_t kIndexFrom = 16;
} // namespace

// Rebuilds the index from scratch. An empty index means "scan the members", so it must either be
// empty or hold every member's position.
void Object::indexMembers()
{
    m_index.clear();
    if (m_members.size() < kIndexFrom)
        return;
    m_index.reserve(qsizetype(m_members.size()));
    for (size_t i = 0; i < m_members.size(); ++i)
        m_index.insert(m_members[i].first, i);
}

Object &Object::insert(const QString &key, Value value)
{
    if (!m_index.isEmpty()) {
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_members[*it].second = std::move(value);
            return *this;
        }
        // Must run before the append: the size is then the position the new member will get, for
        // example 16 when 16 members exist.
        m_index.insert(key, m_members.size());
        m_members.emplace_back(key, std::move(value));
        return *this;
    }
    for (auto &m : m_members) {
        if (m.first == key) {
            m.second = std::move(value);
            return *this;
        }
    }
    m_members.emplace_back(key, std::move(value));
    // The scan above only runs without an index, so the size reaches this limit exactly once, on
    // the 16th distinct key.
    if (m_members.size() == kIndexFrom)
        indexMembers();
    return *this;
}

// The returned pointer refers into the member vector, so an insert() that makes it grow
// invalidates it.
const Value *Object::find(QStringView key) const
{
    if (!m_index.isEmpty()) {
        const auto it = m_index.constFind(key.toString());
        return it == m_index.constEnd() ? nullptr : &m_members[*it].second;
    }
    for (const auto &m : m_members)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

Object Object::without(QStringView key) const
{
    Object copy;
    for (const auto &m : m_members)
        if (m.first != key)
            copy.m_members.push_back(m);
    // The copy was filled without insert(), so its index is built here: 17 members less one still
    // get an index, 16 less one do not.
    copy.indexMembers();
    return copy;
}

bool Object::operator==(const Object &other) const
{
    if (m_members.size() != other.m_members.size())
        return false;
    // Keys are unique and the sizes match, so checking one direction is enough.
    return std::all_of(m_members.begin(), m_members.end(), [&](const Member &m) {
        const Value *v = other.find(m.first);
        return v && *v == m.second;
    });
}

namespace {

void writeString(QByteArray &out, const QString &s)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = s.toUtf8();
    out.append('"');
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            if (u < 0x20) {
                out.append("\\u00");
                out.append(hex[u >> 4]);
                out.append(hex[u & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void writeReal(QByteArray &out, double d)
{
    if (!std::isfinite(d))
        throw EncodeError(QStringLiteral("JSON cannot encode the number %1").arg(d));
    char buf[32];
    // Gives the shortest text that reads back as the same double, so 0.1 stays "0.1". The longest
    // such text has 24 characters and fits the buffer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    QByteArrayView text(buf, end - buf);
    out.append(text);
    // A real stays a real on the way back: 2.0 is written "2.0", not "2".
    if (!text.contains('.') && !text.contains('e') && !text.contains('n'))
        out.append(".0");
}

// Declared early because writeObject() and writeValue() call each other for nested values.
void writeValue(QByteArray &out, const Value &v);

void writeObject(QByteArray &out, const Object &o)
{
    out.append('{');
    bool first = true;
    for (const auto &[key, value] : o) {
        if (!first)
            out.append(',');
        first = false;
        writeString(out, key);
        out.append(':');
        writeValue(out, value);
    }
    out.append('}');
}

void writeValue(QByteArray &out, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: out.append("null"); break;
    case Value::Type::Bool: out.append(v.toBool() ? "true" : "false"); break;
    case Value::Type::Integer: out.append(QByteArray::number(v.toInteger())); break;
    case Value::Type::Real: writeReal(out, v.toReal()); break;
    case Value::Type::String: writeString(out, v.toString()); break;
    case Value::Type::Array: {
        out.append('[');
        bool first = true;
        for (const auto &e : v.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            writeValue(out, e);
        }
        out.append(']');
        break;
    }
    case Value::Type::Object: writeObject(out, v.toObject()); break;
    }
}

void displayValue(QString &out, const Value &v);

void displayObject(QString &out, const Object &o)
{
    out.append(u'{');
    bool first = true;
    for (const auto &[key, value] : o) {
        if (!first)
            out.append(u", ");
        first = false;
        out.append(key);
        out.append(u": ");
        displayValue(out, value);
    }
    out.append(u'}');
}

void displayValue(QString &out, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: out.append(u"null"); break;
    case Value::Type::Bool: out.append(v.toBool() ? u"true" : u"false"); break;
    case Value::Type::Integer: out.append(QString::number(v.toInteger())); break;
    // Uses the JSON writer, so a real prints as "2.0" here too, and NaN or infinity throws
    // EncodeError even when the text is only for display.
    case Value::Type::Real: out.append(QString::fromUtf8(write(v))); break;
    case Value::Type::String: out.append(v.toString()); break;
    case Value::Type::Array: {
        out.append(u'[');
        bool first = true;
        for (const auto &e : v.toArray()) {
            if (!first)
                out.append(u", ");
            first = false;
            displayValue(out, e);
        }
        out.append(u']');
        break;
    }
    case Value::Type::Object: displayObject(out, v.toObject()); break;
    }
}

} // namespace

QByteArray write(const Value &value)
{
    // A local buffer, so when EncodeError is thrown midway the caller gets no partial text.
    QByteArray out;
    writeValue(out, value);
    return out;
}

QByteArray write(const Object &object)
{
    QByteArray out;
    writeObject(out, object);
    return out;
}

QString displayText(const Value &value)
{
    QString out;
    displayValue(out, value);
    return out;
}

// Document::parse() uses the answer to decide whether simdjson must copy the input first. Only
// room behind the last byte counts.
bool hasPadding(const QByteArray &bytes)
{
    // capacity() also counts free space before the data (left by a removal at the front).
    // data_ptr() has no const form in Qt 6.4; it neither detaches nor changes the array.
    return const_cast<QByteArray &>(bytes).data_ptr().freeSpaceAtEnd() >= kPadding;
}

QString displayText(const Object &object)
{
    QString out;
    displayObject(out, object);
    return out;
}

} // namespace json
