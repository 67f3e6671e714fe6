#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace oauth {

// An OAuth2 credentials record. Its stored JSON form has six members in a fixed order:
// "accessToken", "refreshToken", "idToken", "tokenEndpoint", "scopes", "expiration" (whole
// milliseconds since the epoch, UTC).
struct Credentials {
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<QString> idToken;
    // As the store or the token request gave it: a URL text is kept exactly, not normalised, and
    // only parsed when a refresh uses it.
    std::optional<QString> tokenEndpoint;
    std::optional<QStringList> scopes;
    std::optional<qint64> expiration; // ms since the epoch

    // An expiry is present and now is after it; no margin.
    bool isExpired(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    bool canRefresh() const { return refreshToken.has_value() && tokenEndpoint.has_value(); }

    QByteArray toJson() const;
    // Strict; the FormatError names the reason and never holds the text.
    static Credentials fromJson(const QByteArray &text);

    bool operator==(const Credentials &) const = default;
};

} // namespace oauth
