#pragma once

// Reading JSON through simdjson: strict UTF-8, integers told from reals, any JSON value as a
// document. Only the files that read elements include this header (simdjson's is large).

#include "json/json.h"

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <string_view>

namespace json {

// A parsed document: the parser owns the storage that the elements point into, so keep the
// document alive while reading its elements.
class Document {
public:
    // Strict: malformed UTF-8 or any text that is not one JSON value throws FormatError.
    static std::shared_ptr<const Document> parse(const QByteArray &bytes);

    simdjson::dom::element root() const { return m_root; }
    Value toValue() const;

    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

private:
    Document() = default;
    simdjson::dom::parser m_parser;
    simdjson::dom::element m_root;
};

Value toValue(simdjson::dom::element element);

// The JSON type name of an element, for reading errors ("string", "integer", "real", ...).
const char *typeName(simdjson::dom::element_type type);

// simdjson's string view as a QString.
inline QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

static_assert(kPadding == qsizetype(simdjson::SIMDJSON_PADDING), "json::kPadding must be simdjson's padding");

} // namespace json
