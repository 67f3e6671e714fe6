/*
 * Shortens an overlong account name before LocalStorage keeps it, and reads the service
 * configuration through ApiCalls.
 */
#include "repositories/accounts_repository.h"

#include "auth/local_storage.h"
#include "net/api_calls.h"

QCoro::Task<> AccountsRepository::setUserName(QString name)
{
    if (name.size() > kMaxUserNameLength) {
        qsizetype keep = kMaxUserNameLength;
        // With 300 UTF-16 units and a high surrogate at index 255, 255 units are kept instead of
        // 256.
        if (name.at(keep - 1).isHighSurrogate())
            --keep; // never half a character
        name.truncate(keep);
    }
    co_await m_localStorage.setUserName(std::move(name));
}

const ServiceConfig &AccountsRepository::serviceConfig() const
{
    return m_api.serviceConfig();
}
