/*
 * Turns the parts of a request description into what is sent and logged, and a failed answer into
 * an error record. A Config carries a method, a URL, header maps and shared body and decoder
 * objects; the body object gives the bytes and their content type, the decoder reads the answer.
 * For a failing status, parseError decodes the error body, lets getErrorType pick the kind from
 * the status and stores both with a copy of the Config. Body and decoder are held as pointers to
 * const, so copies of a Config can share them.
 */
#include "net/request_config.h"

#include "json/json_reader.h"
#include "util/errors.h"
#include "util/logging.h"

#include <algorithm>

QString methodName(RequestMethod method)
{
    switch (method) {
    case RequestMethod::get: return QStringLiteral("GET");
    case RequestMethod::post: return QStringLiteral("POST");
    case RequestMethod::put: return QStringLiteral("PUT");
    case RequestMethod::delete_: return QStringLiteral("DELETE");
    case RequestMethod::patch: return QStringLiteral("PATCH");
    }
    // Reached only by a value outside the enumerators; it yields a null string. The switch has no
    // default, so a compiler can warn when a new method lacks its case.
    return QString();
}

// Goes through insert, so a name given twice keeps its first place and takes the last value: {a:
// 1}, {b: 2}, {a: 3} becomes {a: 3, b: 2}.
HeaderMap::HeaderMap(std::initializer_list<QPair<QString, QString>> entries)
{
    for (const auto &e : entries)
        insert(e.first, e.second);
}

// Keeps each name unique, which operator== relies on. Names are compared exactly, case included.
void HeaderMap::insert(const QString &name, const QString &value)
{
    for (auto &e : m_entries) {
        if (e.first == name) {
            e.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

QString HeaderMap::displayText() const
{
    QStringList parts;
    for (const auto &e : m_entries)
        parts.append(e.first + QStringLiteral(": ") + e.second);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// Order does not count: {a: 1, b: 2} equals {b: 2, a: 1}. Equal sizes and a one-way search are
// enough because no name occurs twice in a map.
bool HeaderMap::operator==(const HeaderMap &other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    return std::all_of(m_entries.begin(), m_entries.end(),
                       [&](const auto &e) { return other.m_entries.contains(e); });
}

QByteArray JsonRequest::getBody() const
{
    return json::write(map);
}

QByteArray JsonRequest::getContentType() const
{
    return QByteArrayLiteral("application/json; charset=utf-8");
}

QString JsonRequest::loggedBody() const
{
    return QString::fromUtf8(json::write(map.without(u"Password")));
}

std::shared_ptr<const RequestBodyType> RequestBody::json(json::Object map)
{
    return std::make_shared<const JsonRequest>(std::move(map));
}

std::shared_ptr<const json::Document> JsonResponse::parse(const QByteArray &body) const
{
    return json::Document::parse(body);
}

std::shared_ptr<const ResponseBodyType> ResponseBody::json()
{
    return std::make_shared<const JsonResponse>();
}

// A copied Config equals its source, since both share the same pointers. ResponseBody::json() and
// RequestBody::json() make a new object at each call, so Configs built from separate calls differ
// even when the contents match.
bool Config::operator==(const Config &other) const
{
    return requestMethod == other.requestMethod && url.toString() == other.url.toString()
        && body == other.body && response == other.response && headers == other.headers
        && cookies == other.cookies;
}

bool VantrelError::operator==(const VantrelError &other) const
{
    return type == other.type && statusCode == other.statusCode && reasonPhrase == other.reasonPhrase
        && data == other.data && config == other.config;
}

VantrelError VantrelError::parseError(const net::HttpResponse &response, const Config &config)
{
    const QByteArray &bytes = response.body;
    if (!simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
        throw FormatError(QStringLiteral("The error answer is not valid UTF-8"));

    std::optional<json::Object> data;
    // Tells "read, but no object" from "not readable": a JSON null counts as decoded and leaves
    // data empty, while an array, a string or broken JSON is logged below.
    bool decoded = false;
    // An error body larger than any the service writes is not decoded into the record, and only
    // its beginning is logged: the window must not stall on whatever an answer holds.
    const bool oversized = bytes.size() > kErrorBodyLimit;
    try {
        if (oversized)
            throw FormatError(QStringLiteral("The error answer is too large to decode"));
        const json::Value value = json::read(bytes);
        if (value.isObject()) {
            data = value.toObject();
            decoded = true;
        } else if (value.isNull()) {
            decoded = true;
        }
    } catch (const FormatError &) {
    }
    if (!decoded && oversized) {
        // bytes[cut] exists because the body is longer than the limit. If a three-byte character
        // starts at 65535, byte 65536 is a continuation byte, so cut steps back to 65535 and the
        // whole character is left out.
        qsizetype cut = kErrorBodyLimit;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        logging::console(QStringLiteral("error decoding response data: ") + QString::fromUtf8(bytes.first(cut))
                         + QStringLiteral("… (%1 bytes)").arg(bytes.size()));
    } else if (!decoded) {
        logging::console(QStringLiteral("error decoding response data: ") + QString::fromUtf8(bytes));
    }

    // The kind has to be found before data is moved into the record, because getErrorType may
    // still log it.
    VantrelError error(getErrorType(config, data, response.statusCode, response.reasonPhrase), config);
    error.reasonPhrase = response.reasonPhrase;
    error.statusCode = response.statusCode;
    error.data = std::move(data);
    return error;
}

// Goes by the status alone; config and data serve only the log lines of an unlisted status. A 409,
// for example, logs the request and returns unknown. noConnection and tokenExpired never come from
// here.
ErrorType VantrelError::getErrorType(const Config &config, const std::optional<json::Object> &data,
                                     int statusCode, const QString &reasonPhrase)
{
    logging::console(QStringLiteral("Processing error : [%1] - %2").arg(statusCode).arg(reasonPhrase));
    switch (statusCode) {
    case 400: return ErrorType::badRequest;
    case 401: return ErrorType::unauthorized;
    case 403: return ErrorType::forbidden;
    case 404: return ErrorType::notFound;
    case 500: return ErrorType::internalServerError;
    case 502: return ErrorType::badGateway;
    default: break;
    }
    logging::console(QStringLiteral("UNKNOWN ERROR! %1 - [%2]").arg(statusCode).arg(reasonPhrase));
    logging::console(QStringLiteral("URL: ") + config.url.toString());
    logging::console(QStringLiteral("Headers: ") + config.headers.displayText());
    logging::console(QStringLiteral("Body: ") + (config.body ? config.body->loggedBody() : QStringLiteral("null")));
    logging::console(QStringLiteral("Data json: ") + (data ? json::displayText(*data) : QString()));
    return ErrorType::unknown;
}
