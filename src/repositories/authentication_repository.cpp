/*
 * Passes each sign-in read, write and delete on to the shared LocalStorage and waits for it to
 * finish. No copy of the data is kept here, so a read asks the store again each time.
 */
#include "repositories/authentication_repository.h"

#include "auth/local_storage.h"

// An empty optional from the store is passed on as it is, so callers must check before using the
// credentials.
QCoro::Task<std::optional<oauth::Credentials>> AuthenticationRepository::getCredentials()
{
    co_return co_await m_localStorage.getCredentials();
}

QCoro::Task<> AuthenticationRepository::setCredentials(oauth::Credentials credentials)
{
    co_await m_localStorage.setCredentials(std::move(credentials));
}

// Uses a separate store call from setCredentials; deleteCredentials below does not call a
// counterpart for these.
QCoro::Task<> AuthenticationRepository::setAppCredentials(oauth::Credentials credentials)
{
    co_await m_localStorage.setAppCredentials(std::move(credentials));
}

QCoro::Task<> AuthenticationRepository::deleteCredentials()
{
    co_await m_localStorage.deleteCredentials();
}

QCoro::Task<std::optional<QString>> AuthenticationRepository::getGrantCodeVerifier()
{
    co_return co_await m_localStorage.getGrantCodeVerifier();
}

QCoro::Task<> AuthenticationRepository::setGrantCodeVerifier(QString verifier)
{
    co_await m_localStorage.setGrantCodeVerifier(std::move(verifier));
}

QCoro::Task<> AuthenticationRepository::deleteGrantCodeVerifier()
{
    co_await m_localStorage.deleteGrantCodeVerifier();
}

QCoro::Task<> AuthenticationRepository::deleteUserName()
{
    co_await m_localStorage.deleteUserName();
}
