#pragma once

// The token requests of the OAuth2 client: form POSTs to a token endpoint whose answers are read
// as RFC 6749 token responses (section 5.1) or error responses (section 5.2).

#include "auth/credentials.h"
#include "net/network.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

class QNetworkAccessManager;

namespace oauth {

// The token endpoint refused: "error" and "error_description" of its answer, and its status (0
// for an authorization response that arrived through the start URI).
class AuthorizationError : public std::runtime_error {
public:
    AuthorizationError(QString error, QString description, int statusCode = 0);
    const QString error;
    const QString description;
    const int statusCode;

    // The identity service turned the grant itself down (RFC 6749 section 5.2: 400 or 401), as
    // opposed to failing to answer.
    bool isRefusal() const { return statusCode == 400 || statusCode == 401; }
};

// Credentials that no refresh can renew: no refresh token, or no usable token endpoint.
class NotRefreshableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FormFields = QList<QPair<QString, QString>>;

struct ClientAuthentication {
    QString clientId;
    QString clientSecret;
};

// application/x-www-form-urlencoded, fields in order.
QByteArray encodeForm(const FormFields &fields);

// Reads a token answer. Throws AuthorizationError for an error answer and FormatError for an
// answer that is not a valid token response. The expiry is the request time plus "expires_in"
// seconds less ten seconds; granted scopes default to the requested ones.
Credentials readTokenResponse(const net::HttpResponse &response, const QUrl &tokenEndpoint,
                              const std::optional<QStringList> &requestedScopes, const QDateTime &requestTime);

// Posts the form, with HTTP Basic client authentication when given, and reads the answer.
QCoro::Task<Credentials> requestToken(QNetworkAccessManager &nam, QUrl tokenEndpoint, FormFields form,
                                      std::optional<ClientAuthentication> client,
                                      std::optional<QStringList> requestedScopes);

// A refresh-token grant at the credentials' own endpoint for the public client `clientId` (no
// secret). New credentials without a refresh token keep the old one. Throws when the credentials
// cannot be refreshed or the endpoint refuses.
QCoro::Task<Credentials> refresh(QNetworkAccessManager &nam, Credentials credentials, QString clientId);

} // namespace oauth
