#pragma once

#include "auth/credentials.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// The typed wrapper over the per-user key-value store. "credentials" and "grant" are sealed
// through the keyring-held key (SecretStore) and never written in the clear; "user_name" is
// plain. Holds in-memory copies of the user's credentials and name, and the application
// credentials of a sign-up (memory only).
class LocalStorage {
public:
    LocalStorage();
    ~LocalStorage();

    QCoro::Task<std::optional<oauth::Credentials>> getCredentials();
    QCoro::Task<> setCredentials(oauth::Credentials credentials);
    // Every setCredentials and deleteCredentials advances the generation. A refresh stores its
    // result only if none came since it started (a sign-out during a refresh stays a sign-out);
    // false when it stored nothing.
    quint64 credentialsGeneration() const { return m_generation; }
    QCoro::Task<bool> setCredentialsIfCurrent(oauth::Credentials credentials, quint64 generation);
    QCoro::Task<> setAppCredentials(oauth::Credentials credentials);
    QCoro::Task<> deleteCredentials();

    QCoro::Task<std::optional<QString>> getGrantCodeVerifier();
    QCoro::Task<> setGrantCodeVerifier(QString verifier);
    QCoro::Task<> deleteGrantCodeVerifier();

    QCoro::Task<std::optional<QString>> getUserName();
    QCoro::Task<> setUserName(QString name);
    QCoro::Task<> deleteUserName();

    // The in-memory copies that the gateway reads.
    const std::optional<oauth::Credentials> &credentials() const { return m_credentials; }
    const std::optional<oauth::Credentials> &appCredentials() const { return m_appCredentials; }

    // The store file; by default the per-user native store of the application.
    static void setStoreFile(const QString &path);
    static std::unique_ptr<QSettings> openStore();

private:
    // Seals and writes; without a keyring writes nothing (and drops an older value) and says so.
    // Writes nothing either when `stillWanted` says no once the value is sealed.
    QCoro::Task<bool> writeSecret(QString key, QByteArray value, std::function<bool()> stillWanted = {});
    QCoro::Task<bool> storeCredentials(oauth::Credentials credentials, quint64 generation);
    QCoro::Task<std::optional<QByteArray>> readSecret(QString key);

    std::optional<oauth::Credentials> m_credentials;
    std::optional<oauth::Credentials> m_appCredentials;
    std::optional<QString> m_userName;
    quint64 m_generation = 0;
};

namespace Util {
// A PKCE code verifier: 128 characters drawn uniformly from the 66 unreserved characters.
QString createCodeVerifier();
} // namespace Util
