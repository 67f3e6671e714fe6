/*
 * Builds the OAuth token requests behind sign-in and sign-up and hands each answer back as a
 * TokenClient. The password and client-credentials requests authenticate as the service's trusted
 * client, while the code grant sends its client id and PKCE verifier in the form instead. For a
 * redirect back, readAuthorizationResponse splits the start URI, the caller passes the redirect
 * URI to the grant, and handleAuthorizationResponse exchanges the code. Failures leave as
 * exceptions when the task is awaited.
 */
#include "state/authentication_cubit/token_requests.h"

#include "net/network.h"
#include "util/errors.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <stdexcept>

namespace {

oauth::ClientAuthentication trustedClient(const ServiceConfig &service)
{
    return {service.trustedClientId, service.trustedClientSecret};
}

} // namespace

QCoro::Task<TokenClient> requestUserCredentials(ServiceConfig service, QString username, QString password)
{
    const oauth::FormFields form{{QStringLiteral("grant_type"), QStringLiteral("password")},
                                 {QStringLiteral("username"), username},
                                 {QStringLiteral("password"), password}};
    // Kept in the coroutine frame so that it outlives the awaited request: a reply belongs to its
    // manager and would be destroyed with it.
    auto nam = net::makeNetworkAccessManager();
    const oauth::ClientAuthentication client = trustedClient(service);
    oauth::Credentials c = co_await oauth::requestToken(*nam, service.tokenEndpoint(), form, client, std::nullopt);
    co_return TokenClient{std::move(c), client.clientId};
}

QCoro::Task<TokenClient> requestAppCredentials(ServiceConfig service, QStringList scopes)
{
    oauth::FormFields form{{QStringLiteral("grant_type"), QStringLiteral("client_credentials")}};
    // Scopes travel as one space-separated value: the two of a registration become
    // "IdentityServerApi create-users".
    if (!scopes.isEmpty())
        form.append({QStringLiteral("scope"), scopes.join(u' ')});
    auto nam = net::makeNetworkAccessManager();
    const oauth::ClientAuthentication client = trustedClient(service);
    oauth::Credentials c = co_await oauth::requestToken(*nam, service.tokenEndpoint(), form, client, scopes);
    co_return TokenClient{std::move(c), client.clientId};
}

std::optional<AuthorizationResponse> readAuthorizationResponse(const QUrl &startUri)
{
    const QUrlQuery query(startUri);
    // Only presence counts here: "?code=" passes and is rejected later by the grant's check for an
    // empty code.
    if (!query.hasQueryItem(QStringLiteral("code")))
        return std::nullopt;
    AuthorizationResponse response;
    // A repeated parameter name keeps its last value, because insert replaces.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        response.parameters.insert(name, value);
    response.redirectUri = startUri.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    return response;
}

AuthorizationCodeGrant::AuthorizationCodeGrant(QString clientId, QUrl authorizationEndpoint, QUrl tokenEndpoint,
                                               QString codeVerifier)
    : m_clientId(std::move(clientId)), m_authorizationEndpoint(std::move(authorizationEndpoint)),
      m_tokenEndpoint(std::move(tokenEndpoint)), m_codeVerifier(std::move(codeVerifier))
{
}

QString AuthorizationCodeGrant::codeChallenge(const QString &verifier)
{
    // SHA-256 gives 32 bytes, which is 44 base64 characters with one "=" and 43 without it.
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl AuthorizationCodeGrant::getAuthorizationUrl(const QUrl &redirectUri, const QStringList &scopes, const QString &state)
{
    m_redirectUri = redirectUri;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), m_clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri.toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge(m_codeVerifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    if (!state.isEmpty())
        query.addQueryItem(QStringLiteral("state"), state);
    if (!scopes.isEmpty())
        query.addQueryItem(QStringLiteral("scope"), scopes.join(u' '));
    QUrl url = m_authorizationEndpoint;
    // Replaces a query that the endpoint itself may carry.
    url.setQuery(query);
    return url;
}

// The grant must outlive the returned task, since members are read again after the await.
QCoro::Task<TokenClient> AuthorizationCodeGrant::handleAuthorizationResponse(QMap<QString, QString> parameters)
{
    if (m_used)
        throw std::logic_error("The authorization-code grant was already used");
    // Set before the response is checked, so a refused or malformed response spends the grant too
    // and a second call throws.
    m_used = true;
    if (parameters.contains(QStringLiteral("error")))
        throw oauth::AuthorizationError(parameters.value(QStringLiteral("error")),
                                        parameters.value(QStringLiteral("error_description")));
    const QString code = parameters.value(QStringLiteral("code"));
    if (code.isEmpty())
        throw FormatError(QStringLiteral("Invalid authorization response: parameter \"code\" was not given"));

    oauth::FormFields form{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                           {QStringLiteral("code"), code}};
    // The token endpoint compares this with the redirect URI of the authorization request, so both
    // must be the same; it is left out when none was set.
    if (!m_redirectUri.isEmpty())
        form.append({QStringLiteral("redirect_uri"), m_redirectUri.toString(QUrl::FullyEncoded)});
    form.append({QStringLiteral("client_id"), m_clientId});
    // The service hashes this and compares it with the challenge sent earlier, so it must be the
    // verifier that the challenge was made from.
    form.append({QStringLiteral("code_verifier"), m_codeVerifier});
    auto nam = net::makeNetworkAccessManager();
    oauth::Credentials c = co_await oauth::requestToken(*nam, m_tokenEndpoint, form, std::nullopt, std::nullopt);
    co_return TokenClient{std::move(c), m_clientId};
}
