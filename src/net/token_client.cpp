/*
 * Obtains OAuth2 tokens by form posts and turns the answers into Credentials. refresh builds a
 * form from older credentials and hands it to requestToken, which notes the time, sends the
 * encoded form and passes the answer to readTokenResponse. That reader checks content type, JSON
 * shape, status and fields in this order, so the exception type depends on the first check that
 * fails. No state is kept between calls: the refresh token, endpoint and scopes that a later
 * refresh needs travel in the Credentials.
 */
#include "net/token_client.h"

#include "json/json_reader.h"
#include "util/errors.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace oauth {

// The base class is initialised before the members, so the message is built from the parameters
// before they are moved from. Both texts go into one arg call, so a "%2" inside the error code is
// not taken for a placeholder.
AuthorizationError::AuthorizationError(QString error, QString description, int statusCode)
    : std::runtime_error(QStringLiteral("OAuth authorization error (%1)%2")
                             .arg(error, description.isEmpty() ? QString() : QStringLiteral(": ") + description)
                             .toStdString()),
      error(std::move(error)), description(std::move(description)), statusCode(statusCode)
{
}

// Percent-encoding names and values keeps an "&" or "=" inside them from being read as a
// separator. A space becomes %20: scope with "a b" gives "scope=a%20b".
QByteArray encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out.append('&');
        out.append(QUrl::toPercentEncoding(name));
        out.append('=');
        out.append(QUrl::toPercentEncoding(value));
    }
    return out;
}

namespace {

FormatError invalidResponse(const QString &reason)
{
    return FormatError(QStringLiteral("Invalid OAuth response: ") + reason);
}

// Parameters after ";" and letter case are ignored, and structured types count too:
// "application/problem+json; charset=utf-8" passes, "text/json" does not.
bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || (mime.startsWith("application/") && mime.endsWith("+json"));
}

// A missing key and a JSON null both give nullopt, so callers treat them alike; a value of another
// type throws instead of being converted.
std::optional<QString> optionalText(simdjson::dom::object o, const char *key)
{
    simdjson::dom::element e;
    if (o[key].get(e) || e.is_null())
        return std::nullopt;
    if (!e.is_string())
        throw invalidResponse(QStringLiteral("parameter \"%1\" was not a string").arg(QLatin1String(key)));
    return json::toQString(e.get_string().value_unsafe());
}

} // namespace

Credentials readTokenResponse(const net::HttpResponse &response, const QUrl &tokenEndpoint,
                              const std::optional<QStringList> &requestedScopes, const QDateTime &requestTime)
{
    // Checked before the status, so an HTML error page from a proxy ends as a FormatError and not
    // as an AuthorizationError, which callers could take for a refused grant.
    if (!isJsonContentType(response.header("Content-Type")))
        throw invalidResponse(QStringLiteral("content type was not JSON"));

    // Declared outside the try because the object read below is only a view into this document and
    // needs it alive until the last field is copied.
    std::shared_ptr<const json::Document> doc;
    try {
        doc = json::Document::parse(response.body);
    } catch (const FormatError &) {
        throw invalidResponse(QStringLiteral("the body was not JSON"));
    }
    simdjson::dom::object o;
    if (doc->root().get_object().get(o))
        throw invalidResponse(QStringLiteral("the body was not a JSON object"));

    if (response.statusCode < 200 || response.statusCode > 299) {
        const auto error = optionalText(o, "error");
        if (!error)
            throw invalidResponse(QStringLiteral("an error answer without \"error\" (status %1)").arg(response.statusCode));
        throw AuthorizationError(*error, optionalText(o, "error_description").value_or(QString()), response.statusCode);
    }

    const auto accessToken = optionalText(o, "access_token");
    if (!accessToken)
        throw invalidResponse(QStringLiteral("required parameter \"access_token\" was not given"));
    const auto tokenType = optionalText(o, "token_type");
    if (!tokenType)
        throw invalidResponse(QStringLiteral("required parameter \"token_type\" was not given"));
    if (tokenType->compare(QLatin1String("bearer"), Qt::CaseInsensitive) != 0)
        throw invalidResponse(QStringLiteral("unknown token type \"%1\"").arg(*tokenType));

    Credentials c;
    c.accessToken = *accessToken;
    c.refreshToken = optionalText(o, "refresh_token");
    c.idToken = optionalText(o, "id_token");
    // Stored fully encoded, so that refresh can read it back with strict URL parsing.
    c.tokenEndpoint = tokenEndpoint.toString(QUrl::FullyEncoded);

    simdjson::dom::element expiresIn;
    if (!o["expires_in"].get(expiresIn) && !expiresIn.is_null()) {
        // Only a plain integer in the signed 64-bit range passes: 3600.0 and "3600" are refused.
        if (expiresIn.type() != simdjson::dom::element_type::INT64)
            throw invalidResponse(QStringLiteral("parameter \"expires_in\" was not an integer"));
        // Bounded to a century either way, so that no lifetime the server names overflows.
        constexpr qint64 kCentury = qint64(100) * 366 * 24 * 3600;
        const qint64 seconds = std::clamp<qint64>(expiresIn.get_int64().value_unsafe(), -kCentury, kCentury);
        // Milliseconds since the epoch. An expires_in of 3600 gives an expiry 3590 seconds after
        // the request; anything below 10 gives one already past.
        c.expiration = requestTime.toMSecsSinceEpoch() + (seconds - 10) * 1000;
    }

    // An empty scope text gives an empty list, not the requested scopes; refresh then leaves the
    // scope field out.
    if (const auto scope = optionalText(o, "scope"))
        c.scopes = scope->split(u' ', Qt::SkipEmptyParts);
    else
        c.scopes = requestedScopes;
    return c;
}

// The parameters are taken by value because the coroutine still uses them after it suspends; nam
// is a reference and must outlive the task.
QCoro::Task<Credentials> requestToken(QNetworkAccessManager &nam, QUrl tokenEndpoint, FormFields form,
                                      std::optional<ClientAuthentication> client,
                                      std::optional<QStringList> requestedScopes)
{
    // Taken before sending, so the time the answer spends on its way shortens the reckoned
    // lifetime and never lengthens it.
    const QDateTime requestTime = QDateTime::currentDateTimeUtc();
    QNetworkRequest request = net::prepareRequest(tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    request.setRawHeader("Accept", "application/json");
    if (client) {
        // Each half is percent-encoded first, so a colon inside an id or secret becomes %3A and
        // the bare one remains the only separator.
        const QByteArray pair = QUrl::toPercentEncoding(client->clientId) + ':'
            + QUrl::toPercentEncoding(client->clientSecret);
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    const net::HttpResponse response = co_await net::send(nam, request, "POST", encodeForm(form), net::kSmallAnswerLimit);
    co_return readTokenResponse(response, tokenEndpoint, requestedScopes, requestTime);
}

QCoro::Task<Credentials> refresh(QNetworkAccessManager &nam, Credentials credentials, QString clientId)
{
    if (!credentials.refreshToken)
        throw NotRefreshableError("The credentials cannot be refreshed: they hold no refresh token");
    if (!credentials.tokenEndpoint)
        throw NotRefreshableError("The credentials cannot be refreshed: they hold no token endpoint");
    // A relative text can parse as a valid URL, hence the second test: without a scheme there is
    // nothing to post to.
    const QUrl endpoint(*credentials.tokenEndpoint, QUrl::StrictMode);
    if (!endpoint.isValid() || endpoint.isRelative())
        throw NotRefreshableError("The credentials cannot be refreshed: their token endpoint is not a URL");

    FormFields form{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                    {QStringLiteral("refresh_token"), *credentials.refreshToken}};
    if (credentials.scopes && !credentials.scopes->isEmpty())
        form.append({QStringLiteral("scope"), credentials.scopes->join(u' ')});
    form.append({QStringLiteral("client_id"), clientId});

    // Passing the old scopes as the requested ones keeps them when the answer names none.
    Credentials fresh = co_await requestToken(nam, endpoint, form, std::nullopt, credentials.scopes);
    // A server may leave the refresh token out when the old one stays in use; without this copy
    // the next refresh would throw NotRefreshableError.
    if (!fresh.refreshToken)
        fresh.refreshToken = credentials.refreshToken;
    co_return fresh;
}

} // namespace oauth
