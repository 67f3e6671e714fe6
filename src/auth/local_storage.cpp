#include "auth/local_storage.h"

#include "auth/secret_store.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QSettings>

#include <openssl/rand.h>

namespace {

const QString kCredentials = QStringLiteral("credentials");
const QString kGrant = QStringLiteral("grant");
const QString kUserName = QStringLiteral("user_name");

QString &storeFile()
{
    static QString file;
    return file;
}

void checkStore(QSettings &store)
{
    if (store.status() != QSettings::NoError)
        throw std::runtime_error("The key-value store cannot be used");
}

} // namespace

LocalStorage::LocalStorage() = default;
LocalStorage::~LocalStorage() = default;

void LocalStorage::setStoreFile(const QString &path)
{
    storeFile() = path;
}

std::unique_ptr<QSettings> LocalStorage::openStore()
{
    auto store = storeFile().isEmpty() ? std::make_unique<QSettings>()
                                       : std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
    checkStore(*store);
    return store;
}

QCoro::Task<bool> LocalStorage::writeSecret(QString key, QByteArray value, std::function<bool()> stillWanted)
{
    QString sealed;
    bool keyring = true;
    try {
        sealed = co_await SecretStore::shared().seal(key, value);
    } catch (const SecretStoreUnavailable &) {
        keyring = false;
    }
    if (stillWanted && !stillWanted())
        co_return false;
    if (!keyring) {
        logging::console(QStringLiteral("Warning: no keyring is available, so the sign-in will not be remembered after this run."));
        auto store = openStore();
        store->remove(key);
        co_return false;
    }
    auto store = openStore();
    store->setValue(key, sealed);
    store->sync();
    checkStore(*store);
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> LocalStorage::readSecret(QString key)
{
    const QString value = openStore()->value(key).toString();
    if (value.isEmpty())
        co_return std::nullopt;
    // A value written before it was protected is still read; it is sealed when next written.
    if (!SecretStore::isSealed(value))
        co_return value.toUtf8();
    std::optional<QByteArray> plain;
    try {
        plain = co_await SecretStore::shared().unseal(key, value);
    } catch (const SealedValueUnreadable &) {
    }
    if (!plain) {
        // The keyring's key does not open it and never will (damaged, sealed under another key, or
        // the key is gone): it counts as absent, and is removed so that later starts do not trip
        // on it. The user signs in again.
        auto store = openStore();
        if (store->value(key).toString() == value) {
            store->remove(key);
            store->sync();
        }
        logging::developer(QStringLiteral("A stored secret could not be opened with the keyring's key and was removed: ") + key);
    }
    co_return plain;
}

QCoro::Task<std::optional<oauth::Credentials>> LocalStorage::getCredentials()
{
    // Returned through a copy: GCC 12 moves a member named in co_return, emptying the copy the
    // gateway reads.
    if (m_credentials) {
        std::optional<oauth::Credentials> copy = m_credentials;
        co_return copy;
    }
    const quint64 generation = m_generation;
    const auto text = co_await readSecret(kCredentials);
    // A set or delete that came while the store was read wins over what was read.
    if (generation != m_generation) {
        std::optional<oauth::Credentials> copy = m_credentials;
        co_return copy;
    }
    if (!text || text->isEmpty())
        co_return std::nullopt;
    m_credentials = oauth::Credentials::fromJson(*text);
    std::optional<oauth::Credentials> copy = m_credentials;
    co_return copy;
}

QCoro::Task<> LocalStorage::setCredentials(oauth::Credentials credentials)
{
    co_await storeCredentials(std::move(credentials), ++m_generation);
}

QCoro::Task<bool> LocalStorage::setCredentialsIfCurrent(oauth::Credentials credentials, quint64 generation)
{
    if (generation != m_generation)
        co_return false;
    co_return co_await storeCredentials(std::move(credentials), ++m_generation);
}

QCoro::Task<bool> LocalStorage::storeCredentials(oauth::Credentials credentials, quint64 generation)
{
    // Sealing waits for the keyring: a set or delete that starts meanwhile is the later one and
    // wins, so this one then writes nothing.
    co_await writeSecret(kCredentials, credentials.toJson(), [this, generation] { return generation == m_generation; });
    if (generation != m_generation)
        co_return false;
    m_credentials = std::move(credentials);
    co_return true;
}

QCoro::Task<> LocalStorage::setAppCredentials(oauth::Credentials credentials)
{
    m_appCredentials = std::move(credentials);
    co_return;
}

QCoro::Task<> LocalStorage::deleteCredentials()
{
    ++m_generation;
    m_credentials.reset();
    auto store = openStore();
    if (store->contains(kCredentials)) {
        store->remove(kCredentials);
        store->sync();
        checkStore(*store);
    }
    co_return;
}

QCoro::Task<std::optional<QString>> LocalStorage::getGrantCodeVerifier()
{
    const auto value = co_await readSecret(kGrant);
    if (!value)
        co_return std::nullopt;
    co_return QString::fromUtf8(*value);
}

QCoro::Task<> LocalStorage::setGrantCodeVerifier(QString verifier)
{
    co_await writeSecret(kGrant, verifier.toUtf8());
}

QCoro::Task<> LocalStorage::deleteGrantCodeVerifier()
{
    auto store = openStore();
    if (store->contains(kGrant)) {
        store->remove(kGrant);
        store->sync();
        checkStore(*store);
    }
    co_return;
}

QCoro::Task<std::optional<QString>> LocalStorage::getUserName()
{
    if (m_userName) {
        std::optional<QString> copy = m_userName;
        co_return copy;
    }
    const QVariant value = openStore()->value(kUserName);
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> LocalStorage::setUserName(QString name)
{
    auto store = openStore();
    store->setValue(kUserName, name);
    store->sync();
    checkStore(*store);
    m_userName = std::move(name);
    co_return;
}

QCoro::Task<> LocalStorage::deleteUserName()
{
    auto store = openStore();
    if (store->contains(kUserName)) {
        store->remove(kUserName);
        store->sync();
        checkStore(*store);
    }
    m_userName.reset();
    co_return;
}

namespace Util {

QString createCodeVerifier()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    constexpr unsigned n = sizeof alphabet - 1; // 66
    QString verifier;
    verifier.reserve(128);
    while (verifier.size() < 128) {
        unsigned char byte;
        if (RAND_bytes(&byte, 1) != 1)
            throw std::runtime_error("The secure random generator failed");
        // Rejection sampling keeps every character equally likely: 256 is not a multiple of 66.
        if (byte >= 256 - 256 % n)
            continue;
        verifier.append(QLatin1Char(alphabet[byte % n]));
    }
    return verifier;
}

} // namespace Util
