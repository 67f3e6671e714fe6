#pragma once

// The JSON layer's owned values and writer. Writing goes through our own compact writer, which
// keeps the keys of an object in insertion order (request bodies and stored credentials have a
// fixed key order). Reading with simdjson is in json/json_reader.h: simdjson's header is costly to
// compile, so only the files that read elements include it.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace json {

class Value;
class Object;
using Array = std::vector<Value>;

// An owned JSON value. Arrays and objects are shared and immutable once wrapped, so copies are cheap.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    Value(int i) : m_v(qint64(i)) {}
    Value(qint64 i) : m_v(i) {}
    Value(double d) : m_v(d) {}
    Value(QString s) : m_v(std::move(s)) {}
    Value(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
    Value(Array a);
    Value(Object o);
    template <typename T> Value(const std::optional<T> &o)
    {
        if (o)
            *this = Value(*o);
    }

    Type type() const { return Type(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }

    bool toBool() const { return std::get<bool>(m_v); }
    qint64 toInteger() const { return std::get<qint64>(m_v); }
    double toReal() const { return std::get<double>(m_v); }
    const QString &toString() const { return std::get<QString>(m_v); }
    const Array &toArray() const { return *std::get<std::shared_ptr<const Array>>(m_v); }
    const Object &toObject() const { return *std::get<std::shared_ptr<const Object>>(m_v); }

    bool operator==(const Value &other) const;

private:
    std::variant<std::nullptr_t, bool, qint64, double, QString, std::shared_ptr<const Array>,
                 std::shared_ptr<const Object>>
        m_v{nullptr};
};

// A JSON object whose members keep their insertion order. Equality is by content, ignoring order,
// as two maps compare.
class Object {
public:
    using Member = std::pair<QString, Value>;

    Object() = default;
    Object(std::initializer_list<Member> members);

    // Appends the member, or replaces the value of an existing key in place (the last one wins).
    Object &insert(const QString &key, Value value);
    void reserve(qsizetype size) { m_members.reserve(size_t(size)); }
    const Value *find(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    Object without(QStringView key) const;

    auto begin() const { return m_members.begin(); }
    auto end() const { return m_members.end(); }
    qsizetype size() const { return qsizetype(m_members.size()); }
    bool isEmpty() const { return m_members.empty(); }

    bool operator==(const Object &other) const;

private:
    void indexMembers();

    std::vector<Member> m_members;
    // Key → position, kept once the object is large, so that building and looking up stay linear
    // in the number of members (error bodies and lists of any size come from outside).
    QHash<QString, size_t> m_index;
};

// Compact JSON text, keys in insertion order, UTF-8. Throws EncodeError for NaN or infinity.
QByteArray write(const Value &value);
QByteArray write(const Object &object);

// The form in which a map prints in the log: {name: value, list: [1, 2]}, texts unquoted.
QString displayText(const Value &value);
QString displayText(const Object &object);

// Parsed text whose elements are read in place (json/json_reader.h).
class Document;

// The number of padding bytes the parser wants after the input (simdjson's, checked where it is
// included); a buffer reserved with this much spare capacity is parsed without a copy. Here, so
// that the code that fills such buffers need not compile the parser's header.
constexpr qsizetype kPadding = 64;
// Whether the array has that much allocated room after its end.
bool hasPadding(const QByteArray &bytes);

// The value of a JSON text, owned. Strict as Document::parse: throws FormatError for malformed
// UTF-8 or any text that is not one JSON value.
Value read(const QByteArray &bytes);

} // namespace json
