#pragma once

// The description of one request (Config) and the error record of a failed one (VantrelError).
// The gateway carries out exactly what a Config describes.

#include "json/json.h"
#include "net/network.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

enum class RequestMethod { get, post, put, delete_, patch };

// "GET", "POST", "PUT", "DELETE", "PATCH"
QString methodName(RequestMethod method);

// Name → value pairs in insertion order; two maps are equal when they hold the same entries.
class HeaderMap {
public:
    HeaderMap() = default;
    HeaderMap(std::initializer_list<QPair<QString, QString>> entries);
    void insert(const QString &name, const QString &value);
    const QList<QPair<QString, QString>> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The log form: {x-tenant: 42}
    QString displayText() const;
    bool operator==(const HeaderMap &other) const;

private:
    QList<QPair<QString, QString>> m_entries;
};

class RequestBodyType {
public:
    virtual ~RequestBodyType() = default;
    virtual QByteArray getBody() const = 0;
    virtual QByteArray getContentType() const = 0;
    // What a log line shows of the body: never a password.
    virtual QString loggedBody() const = 0;
};

class JsonRequest final : public RequestBodyType {
public:
    explicit JsonRequest(json::Object map) : map(std::move(map)) {}
    // Compact JSON, keys in insertion order; computed at each call. Throws EncodeError.
    QByteArray getBody() const override;
    // application/json; charset=utf-8
    QByteArray getContentType() const override;
    // The JSON text without its "Password" entry.
    QString loggedBody() const override;

    const json::Object map;
};

namespace RequestBody {
std::shared_ptr<const RequestBodyType> json(json::Object map);
}

class ResponseBodyType {
public:
    virtual ~ResponseBodyType() = default;
    // The whole body, decoded. Throws FormatError.
    virtual std::shared_ptr<const json::Document> parse(const QByteArray &body) const = 0;
};

class JsonResponse final : public ResponseBodyType {
public:
    // Strict UTF-8, then any JSON value; the answer's content type is not consulted.
    std::shared_ptr<const json::Document> parse(const QByteArray &body) const override;
};

namespace ResponseBody {
std::shared_ptr<const ResponseBodyType> json();
}

struct Config {
    RequestMethod requestMethod = RequestMethod::get;
    QUrl url;
    std::shared_ptr<const RequestBodyType> body;       // writes that send data
    std::shared_ptr<const ResponseBodyType> response;  // every GET; absent for writes
    HeaderMap headers;
    HeaderMap cookies;
    // The longest answer body accepted (not part of the comparison: no operation differs by it
    // alone). List loads take the large limit; small answers the small one.
    qint64 answerLimit = net::kLargeAnswerLimit;
    // For a large answer: reads the records from the parsed document on the thread that parsed
    // it, so that the window's thread, busy or not, is not waited for in between. The document
    // is then freed there and not handed on. Not part of the comparison either.
    std::function<void(const json::Document &)> readOffThread;

    QString method() const { return methodName(requestMethod); }
    // Body and decoder by identity; the URL by its text.
    bool operator==(const Config &other) const;
};

enum class ErrorType {
    noConnection,
    tokenExpired,
    badRequest,
    unauthorized,
    forbidden,
    notFound,
    internalServerError,
    badGateway,
    unknown,
};

// The error of a failed call. Its text form is the class name alone, so a log line that prints
// the error shows "VantrelError" and never a body.
class VantrelError : public std::exception {
public:
    explicit VantrelError(ErrorType type) : type(type) {}
    VantrelError(ErrorType type, Config config) : config(std::move(config)), type(type) {}

    std::optional<Config> config;
    std::optional<QString> reasonPhrase;
    std::optional<int> statusCode;
    std::optional<json::Object> data;
    ErrorType type;

    const char *what() const noexcept override { return "VantrelError"; }
    bool operator==(const VantrelError &other) const;

    // Error bodies longer than this are neither decoded into `data` nor logged in full.
    static constexpr qsizetype kErrorBodyLimit = 64 * 1024;
    // For an answer outside 200–299. Throws FormatError when the body is not valid UTF-8.
    static VantrelError parseError(const net::HttpResponse &response, const Config &config);
    static ErrorType getErrorType(const Config &config, const std::optional<json::Object> &data,
                                  int statusCode, const QString &reasonPhrase);
};
