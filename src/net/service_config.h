#pragma once

#include <QString>
#include <QUrl>

// Where the service is and which OAuth2 clients this installation uses. The run's configuration
// makes it once and hands it to the request layer and the sign-in holder as they are made; the
// request layer never reads the configuration back.
struct ServiceConfig {
    QString server;  // core interface base URL
    QString server2; // fleet interface base URL (empty when the flavour has none)
    QUrl sso;        // identity server base URL
    QString clientId; // public client: refresh and the authorization-code grant
    // Confidential client of password sign-in and sign-up; the secret has no built-in value.
    QString trustedClientId;
    QString trustedClientSecret;

    QUrl tokenEndpoint() const { return QUrl(sso.toString() + QStringLiteral("/connect/token")); }
    QUrl authorizationEndpoint() const { return QUrl(sso.toString() + QStringLiteral("/connect/authorize")); }
};
