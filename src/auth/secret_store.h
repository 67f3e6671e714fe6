#pragma once

// Protects the secret values of the key-value store: a random 256-bit key is kept in the
// platform's keyring (Secret Service, Credential Manager) and values are sealed with AES-256-GCM
// before they are written. Without a keyring nothing is sealed, and nothing secret is written:
// there is no plain-text fallback.

#include "util/errors.h"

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

// A sealed value that cannot be opened, now or ever: damaged, sealed under another key, or the
// keyring no longer holds the key it was sealed with.
class SealedValueUnreadable : public FormatError {
public:
    using FormatError::FormatError;
};

class SecretStore : public QObject {
    Q_OBJECT
public:
    // One key per run, shared by every LocalStorage.
    static SecretStore &shared();

    // "vtl-sealed:1:" + base64(nonce | ciphertext | tag). `name` (the store key) is bound in as
    // associated data, so a sealed value cannot be moved to another key.
    QCoro::Task<QString> seal(QString name, QByteArray plain);
    // Throws SecretStoreUnavailable without a keyring and SealedValueUnreadable for a value that
    // the keyring's key does not open. Opening never makes a key: a new key could open nothing.
    QCoro::Task<QByteArray> unseal(QString name, QString sealed);
    static bool isSealed(const QString &value);

    // The keyring entry (service, key) that holds the storage key.
    static QString keyringService();

    // The steps without the keyring. Sealing under `key` (32 bytes) with `nonce` (12 bytes);
    // unsealing, which throws SealedValueUnreadable for a damaged value or another key; the key
    // read from its keyring text (base64), none unless that is 32 bytes, and written to it.
    static QString sealWithKey(const QByteArray &key, const QString &name, const QByteArray &plain,
                               const QByteArray &nonce);
    static QByteArray unsealWithKey(const QByteArray &key, const QString &name, const QString &sealed);
    static std::optional<QByteArray> keyFromKeyringText(const QString &text);
    static QString keyringTextOfKey(const QByteArray &key);

signals:
    void keyLoaded();

private:
    enum class KeyUse { sealing, opening };
    // The key of the keyring; for sealing one is made when the keyring holds none.
    QCoro::Task<std::optional<QByteArray>> storageKey(KeyUse use);
    QCoro::Task<std::optional<QByteArray>> loadKey();
    QCoro::Task<QByteArray> createKey();

    std::optional<QByteArray> m_key;
    bool m_loading = false;
    QString m_loadError;
};
