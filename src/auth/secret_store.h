#pragma once

// Protects the secret values of the key-value store: a random 256-bit key is kept in the
// platform's keyring (Secret Service, Credential Manager) and values are sealed with AES-256-GCM
// before they are written. Without a keyring nothing is sealed, and nothing secret is written:
// there is no plain-text fallback.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

class SecretStoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretStore : public QObject {
    Q_OBJECT
public:
    // One key per run, shared by every LocalStorage.
    static SecretStore &shared();

    // "vtl-sealed:1:" + base64(nonce | ciphertext | tag). `name` (the store key) is bound in as
    // associated data, so a sealed value cannot be moved to another key.
    QCoro::Task<QString> seal(QString name, QByteArray plain);
    // Throws SecretStoreUnavailable without a keyring and FormatError for a damaged value.
    QCoro::Task<QByteArray> unseal(QString name, QString sealed);
    static bool isSealed(const QString &value);

    // The keyring entry (service, key) that holds the storage key.
    static QString keyringService();

signals:
    void keyLoaded();

private:
    QCoro::Task<QByteArray> storageKey();
    QCoro::Task<QByteArray> loadOrCreateKey();

    std::optional<QByteArray> m_key;
    bool m_loading = false;
    QString m_loadError;
};
