#include "json/json_reader.h"

#include "util/errors.h"
#include "util/huge_pages.h"

#include <cstdint>

namespace json {

namespace {

// From this size on a document's parser storage is laid out for it up front.
constexpr qsizetype kLargeDocument = qsizetype(4) << 20;

} // namespace

std::shared_ptr<const Document> Document::parse(const QByteArray &bytes)
{
    std::shared_ptr<Document> doc(new Document);
    const bool padded = hasPadding(bytes);
    if (bytes.size() >= kLargeDocument) {
        // The parser's storage for a large document, sized for it and on huge pages where the
        // system gives them. The sizes advised are what simdjson allocates at the least: its
        // tape has a word per byte, its strings 5/3 of a byte and its index of structure a
        // 32-bit word per byte.
        const size_t capacity = size_t(bytes.size());
        simdjson::dom::parser &parser = doc->m_parser;
        if (parser.allocate(capacity) == simdjson::SUCCESS && parser.doc.allocate(capacity) == simdjson::SUCCESS) {
            adviseHugePages(parser.doc.tape.get(), capacity * sizeof(std::uint64_t));
            adviseHugePages(parser.doc.string_buf.get(), capacity / 3 * 5);
            adviseHugePages(parser.implementation->structural_indexes.get(), capacity * sizeof(std::uint32_t));
        }
    }
    auto result = doc->m_parser.parse(bytes.constData(), size_t(bytes.size()), !padded);
    if (result.error())
        throw FormatError(QStringLiteral("Invalid JSON: %1").arg(QString::fromUtf8(simdjson::error_message(result.error()))));
    doc->m_root = result.value_unsafe();
    return doc;
}

Value Document::toValue() const
{
    return json::toValue(m_root);
}

Value read(const QByteArray &bytes)
{
    return Document::parse(bytes)->toValue();
}

Value toValue(simdjson::dom::element element)
{
    using T = simdjson::dom::element_type;
    switch (element.type()) {
    case T::NULL_VALUE: return Value();
    case T::BOOL: return Value(bool(element.get_bool().value_unsafe()));
    case T::INT64: return Value(qint64(element.get_int64().value_unsafe()));
    case T::UINT64: return Value(double(element.get_uint64().value_unsafe()));
    case T::DOUBLE: return Value(element.get_double().value_unsafe());
    case T::STRING: return Value(toQString(element.get_string().value_unsafe()));
    case T::ARRAY: {
        Array a;
        const simdjson::dom::array array = element.get_array().value_unsafe();
        a.reserve(array.size());
        for (auto e : array)
            a.push_back(toValue(e));
        return Value(std::move(a));
    }
    case T::OBJECT: {
        Object o;
        const simdjson::dom::object object = element.get_object().value_unsafe();
        o.reserve(qsizetype(object.size()));
        for (auto field : object)
            o.insert(toQString(field.key), toValue(field.value));
        return Value(std::move(o));
    }
    }
    return Value();
}

const char *typeName(simdjson::dom::element_type type)
{
    using T = simdjson::dom::element_type;
    switch (type) {
    case T::NULL_VALUE: return "null";
    case T::BOOL: return "boolean";
    case T::INT64:
    case T::UINT64: return "integer";
    case T::DOUBLE: return "real";
    case T::STRING: return "string";
    case T::ARRAY: return "array";
    case T::OBJECT: return "object";
    }
    return "unknown";
}

} // namespace json
