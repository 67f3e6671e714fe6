/*
 * Describes each request as a Config, awaits the shared ApiClient with it and checks the answer
 * before making a value of it. Reads ask for a JSON answer through getConfig, while writes go
 * through writeConfig and drop their result.
 */
#include "util/api_calls.h"

#include "util/errors.h"
#include "util/local_storage.h"
#include "util/vantrel_app.h"

namespace {

Config getConfig(const QString &url, HeaderMap headers = {})
{
    Config c;
    c.requestMethod = RequestMethod::get;
    c.url = QUrl(url);
    c.response = ResponseBody::json();
    c.headers = std::move(headers);
    return c;
}

// Without a body, c.body keeps the default of Config; an empty object would still be sent as JSON.
Config writeConfig(RequestMethod method, const QString &url, std::optional<json::Object> body, HeaderMap headers = {})
{
    Config c;
    c.requestMethod = method;
    c.url = QUrl(url);
    if (body)
        c.body = RequestBody::json(std::move(*body));
    c.headers = std::move(headers);
    return c;
}

} // namespace

// A null client is replaced by a default one, so client() can dereference m_client.
ApiCalls::ApiCalls(std::unique_ptr<LocalStorage> localStorage, std::unique_ptr<ApiClient> client)
    : m_localStorage(std::move(localStorage)), m_client(client ? std::move(client) : std::make_unique<ApiClient>())
{
}

// Defined here because the header only forward-declares LocalStorage, and unique_ptr needs the
// complete type to delete it.
ApiCalls::~ApiCalls() = default;

QString ApiCalls::server()
{
    return VantrelApp::server();
}

QString ApiCalls::server2()
{
    return VantrelApp::server2();
}

QString ApiCalls::pathSegment(const QString &value)
{
    // "." and ".." would be dot-segments, and a URL cannot keep their dots encoded: such an id
    // addresses no single resource, so nothing is sent.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        throw FormatError(QStringLiteral("\"%1\" cannot be used as an id in a URL path").arg(value));
    // A slash is encoded too: "a/b" becomes "a%2Fb". The encoded bytes are plain ASCII, so
    // fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<QString> ApiCalls::getCurrentAccount()
{
    const ApiResult result = co_await m_client->request(getConfig(server() + QStringLiteral("/Echo/whoami")));
    simdjson::dom::element name;
    // get() returns an error code, non-zero when the field is missing, so is_string() runs only on
    // a filled element. This check is what permits value_unsafe() below.
    if (result.json->root()["FullName"].get(name) || !name.is_string())
        throw FormatError(QStringLiteral("The account has no \"FullName\" text"));
    co_return json::toQString(name.get_string().value_unsafe());
}

QCoro::Task<> ApiCalls::postAccount(json::Object map)
{
    processNullResponse(co_await m_client->request(
        writeConfig(RequestMethod::post, AuthUtil::sso().toString() + QStringLiteral("/register"), std::move(map))));
}
