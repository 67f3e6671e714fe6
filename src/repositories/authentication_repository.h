/*
 * Gives sign-in code a narrow view of LocalStorage: credentials, the grant code verifier and
 * removal of the user name.
 */
#pragma once

#include "auth/credentials.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A forward declaration is enough, as only a reference is held here.
class LocalStorage;

// The stored sign-in data, over the shared LocalStorage.
class AuthenticationRepository {
public:
    // The store is not owned and must outlive this object.
    explicit AuthenticationRepository(LocalStorage &localStorage) : m_localStorage(localStorage) {}

    QCoro::Task<std::optional<oauth::Credentials>> getCredentials();
    QCoro::Task<> setCredentials(oauth::Credentials credentials);
    QCoro::Task<> setAppCredentials(oauth::Credentials credentials);
    QCoro::Task<> deleteCredentials();
    QCoro::Task<std::optional<QString>> getGrantCodeVerifier();
    QCoro::Task<> setGrantCodeVerifier(QString verifier);
    QCoro::Task<> deleteGrantCodeVerifier();
    QCoro::Task<> deleteUserName();

    // Const applies to the reference only; the caller can still change the store.
    LocalStorage &localStorage() const { return m_localStorage; }

private:
    LocalStorage &m_localStorage;
};
