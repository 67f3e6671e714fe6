/*
 * Seals secret values with AES-256-GCM under one key that lives in the platform's keyring. seal
 * and unseal get that key from storageKey, which loads it once, caches it in m_key and makes a new
 * one only for sealing. The actual work is done by sealWithKey and unsealWithKey, which need no
 * keyring and share aesGcm. Callers overlap at the co_await points, so m_loading and the keyLoaded
 * signal let a single load run at a time.
 */
#include "auth/secret_store.h"

#include "util/errors.h"

#include <QCoreApplication>

#include <QCoro/QCoroSignal>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Part of the stored format: values already written under another prefix would fail isSealed and
// no longer open.
const QString kPrefix = QStringLiteral("vtl-sealed:1:");
const QString kKeyName = QStringLiteral("storage-key");

// Frees the context when aesGcm throws, too. The pointer may be null after a failed allocation,
// which aesGcm tests first.
struct CipherContext {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

QByteArray randomBytes(int n)
{
    QByteArray out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1)
        throw std::runtime_error("The secure random generator failed");
    return out;
}

QByteArray aesGcm(bool encrypt, const QByteArray &key, const QByteArray &nonce, const QByteArray &aad,
                  const QByteArray &input, QByteArray *tag)
{
    // OpenSSL reads 32 bytes from the key whatever its size: never hand it a shorter one.
    if (key.size() != kKeyBytes)
        throw std::logic_error("The storage key has the wrong length");
    CipherContext c;
    auto u = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    int len = 0;
    QByteArray out(input.size(), '\0');
    // The order matters: the nonce length is set before the key and nonce go in, and the
    // associated data (null output) goes in before the payload. GCM output is as long as its
    // input, so `out` needs no room for padding.
    bool ok = c.ctx && EVP_CipherInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_CipherInit_ex(c.ctx, nullptr, nullptr, u(key), u(nonce), encrypt ? 1 : 0) == 1
        && EVP_CipherUpdate(c.ctx, nullptr, &len, u(aad), int(aad.size())) == 1
        && EVP_CipherUpdate(c.ctx, reinterpret_cast<unsigned char *>(out.data()), &len, u(input), int(input.size())) == 1;
    // When opening, the expected tag must be set before the final step, because that step does the
    // comparison. A wrong key, name, nonce, ciphertext or tag all fail there, and the decrypted
    // bytes are dropped with the exception.
    if (ok && !encrypt)
        ok = EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag->data()) == 1;
    int finalLen = 0;
    ok = ok && EVP_CipherFinal_ex(c.ctx, reinterpret_cast<unsigned char *>(out.data()) + len, &finalLen) == 1;
    if (ok && encrypt) {
        tag->resize(kTagBytes);
        ok = EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag->data()) == 1;
    }
    if (!ok && encrypt)
        throw FormatError(QStringLiteral("Sealing a stored value failed"));
    if (!ok)
        throw SealedValueUnreadable(QStringLiteral("A stored secret value is damaged or was sealed with another key"));
    return out;
}

template <typename Job> QCoro::Task<std::unique_ptr<Job>> runJob(std::unique_ptr<Job> job)
{
    // The unique_ptr owns the job; with auto-delete on, it would be deleted twice and the caller
    // could not read its result.
    job->setAutoDelete(false);
    // Makes a missing keyring an error instead of a plain-text store.
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

} // namespace

SecretStore &SecretStore::shared()
{
    static SecretStore store;
    return store;
}

QString SecretStore::keyringService()
{
    return QStringLiteral("%1/%2").arg(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

bool SecretStore::isSealed(const QString &value)
{
    return value.startsWith(kPrefix);
}

QCoro::Task<std::optional<QByteArray>> SecretStore::storageKey(KeyUse use)
{
    // Overlapping first uses wait for one load, so that two fresh keys are never made. The key
    // is handed out as a copy: a co_return of the cached key itself would move it out of the cache.
    while (!m_key && m_loading)
        co_await qCoro(this, &SecretStore::keyLoaded);
    if (m_key) {
        std::optional<QByteArray> key = m_key;
        co_return key;
    }
    m_loading = true;
    try {
        std::optional<QByteArray> key = co_await loadKey();
        if (!key && use == KeyUse::sealing)
            key = co_await createKey();
        // A missing key is not cached, so a later call asks the keyring again.
        if (key)
            m_key = key;
        m_loading = false;
        emit keyLoaded();
        co_return key;
    } catch (...) {
        // Cleared before the signal because waiters test it on resuming; left set after a failure,
        // it would make later callers wait forever.
        m_loading = false;
        emit keyLoaded();
        throw;
    }
}

QCoro::Task<std::optional<QByteArray>> SecretStore::loadKey()
{
    auto read = std::make_unique<QKeychain::ReadPasswordJob>(keyringService());
    read->setKey(kKeyName);
    read = co_await runJob(std::move(read));
    // Only a missing entry may lead to a new key. Other errors throw, so a key that is merely out
    // of reach is not replaced.
    if (read->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (read->error() != QKeychain::NoError)
        throw SecretStoreUnavailable(QStringLiteral("The keyring is not available (%1)")
                                         .arg(read->errorString()).toStdString());
    // An entry that is not a key of ours counts as none.
    std::optional<QByteArray> key = keyFromKeyringText(read->textData());
    co_return key;
}

QCoro::Task<QByteArray> SecretStore::createKey()
{
    const QByteArray key = randomBytes(kKeyBytes);
    auto write = std::make_unique<QKeychain::WritePasswordJob>(keyringService());
    write->setKey(kKeyName);
    write->setTextData(keyringTextOfKey(key));
    write = co_await runJob(std::move(write));
    // The key is returned only once the keyring holds it; otherwise values could be sealed that no
    // later run can open.
    if (write->error() != QKeychain::NoError)
        throw SecretStoreUnavailable(QStringLiteral("The keyring is not available (%1)")
                                         .arg(write->errorString()).toStdString());
    co_return key;
}

QCoro::Task<QString> SecretStore::seal(QString name, QByteArray plain)
{
    const std::optional<QByteArray> key = co_await storageKey(KeyUse::sealing);
    // storageKey returns a key or throws when sealing, so the dereference holds. The nonce is
    // fresh for each value, as GCM breaks down if one repeats under the same key.
    co_return sealWithKey(*key, name, plain, randomBytes(kNonceBytes));
}

QCoro::Task<QByteArray> SecretStore::unseal(QString name, QString sealed)
{
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(kPrefix.size()).toLatin1());
    if (raw.size() < kNonceBytes + kTagBytes)
        throw SealedValueUnreadable(QStringLiteral("A stored secret value is damaged"));
    const std::optional<QByteArray> key = co_await storageKey(KeyUse::opening);
    if (!key)
        throw SealedValueUnreadable(QStringLiteral("A stored secret value was sealed with a key that the keyring no longer holds"));
    co_return unsealWithKey(*key, name, sealed);
}

QString SecretStore::sealWithKey(const QByteArray &key, const QString &name, const QByteArray &plain,
                                 const QByteArray &nonce)
{
    QByteArray tag;
    const QByteArray cipher = aesGcm(true, key, nonce, name.toUtf8(), plain, &tag);
    return kPrefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QByteArray SecretStore::unsealWithKey(const QByteArray &key, const QString &name, const QString &sealed)
{
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(kPrefix.size()).toLatin1());
    if (!isSealed(sealed) || raw.size() < kNonceBytes + kTagBytes)
        throw SealedValueUnreadable(QStringLiteral("A stored secret value is damaged"));
    const QByteArray nonce = raw.left(kNonceBytes);
    QByteArray tag = raw.right(kTagBytes);
    // For 5 bytes of plain text, raw has 12 + 5 + 16 = 33 bytes and this takes the middle 5. An
    // empty value has 28, the minimum accepted above.
    const QByteArray cipher = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
    return aesGcm(false, key, nonce, name.toUtf8(), cipher, &tag);
}

std::optional<QByteArray> SecretStore::keyFromKeyringText(const QString &text)
{
    // Kept as base64 text: some keyring backends hand binary secrets back in another form.
    const QByteArray key = QByteArray::fromBase64(text.toLatin1());
    // fromBase64 skips invalid characters instead of failing, so the length is what rejects
    // foreign text.
    if (key.size() != kKeyBytes)
        return std::nullopt;
    return key;
}

QString SecretStore::keyringTextOfKey(const QByteArray &key)
{
    return QString::fromLatin1(key.toBase64());
}
