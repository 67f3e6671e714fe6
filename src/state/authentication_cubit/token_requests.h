#pragma once

// The token requests of the sign-in and sign-up, made as the confidential client, and the
// authorization-code grant (PKCE) of the public client.

#include "auth/credentials.h"
#include "net/token_client.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "net/service_config.h"

#include <QCoro/QCoroTask>

// The result of a token request: the new credentials and the client that obtained them.
struct TokenClient {
    oauth::Credentials credentials;
    QString clientId;
    // Nothing is held open: each request had a network access manager of its own.
    void close() {}
};

// Resource-owner password grant, with HTTP Basic authentication of the confidential client.
QCoro::Task<TokenClient> requestUserCredentials(ServiceConfig service, QString username, QString password);
// Client-credentials grant; "scope" only when the list is not empty.
QCoro::Task<TokenClient> requestAppCredentials(ServiceConfig service, QStringList scopes);

// The authorization response that a start URI carries, when its query has a "code": every query
// parameter, decoded, and the redirect URI that the exchange repeats (the authorization request
// redirected to the start URI itself: the URI without its query and fragment).
struct AuthorizationResponse {
    QMap<QString, QString> parameters;
    QUrl redirectUri;
};
std::optional<AuthorizationResponse> readAuthorizationResponse(const QUrl &startUri);

// An authorization-code grant with PKCE (RFC 7636, S256) for a public client: no secret.
class AuthorizationCodeGrant {
public:
    AuthorizationCodeGrant(QString clientId, QUrl authorizationEndpoint, QUrl tokenEndpoint, QString codeVerifier);

    // Where the user is sent to authorise; remembers the redirect URI for the exchange.
    QUrl getAuthorizationUrl(const QUrl &redirectUri, const QStringList &scopes = {}, const QString &state = {});

    // The redirect URI that the exchange repeats; empty when none was used.
    void setRedirectUri(const QUrl &redirectUri) { m_redirectUri = redirectUri; }

    // Reads an authorization response: an "error" fails with oauth::AuthorizationError, a missing
    // "code" with FormatError; otherwise exchanges the code with the verifier.
    QCoro::Task<TokenClient> handleAuthorizationResponse(QMap<QString, QString> parameters);

    // BASE64URL(SHA-256(verifier)) without padding.
    static QString codeChallenge(const QString &verifier);

private:
    QString m_clientId;
    QUrl m_authorizationEndpoint;
    QUrl m_tokenEndpoint;
    QString m_codeVerifier;
    QUrl m_redirectUri;
    bool m_used = false;
};
