#pragma once

#include "json/json.h"
#include "net/api_calls.h"
#include "net/service_config.h"

#include <QString>

#include <QCoro/QCoroTask>

class LocalStorage;

// The signed-in account: its name from the service, kept in the shared store, and registration.
class AccountsRepository {
public:
    AccountsRepository(ApiCalls &api, LocalStorage &localStorage) : m_api(api), m_localStorage(localStorage) {}

    // The full name the service reports for the signed-in user.
    QCoro::Task<QString> getCurrentAccount() { return m_api.getCurrentAccount(); }
    // Stores it under "user_name", cut to kMaxUserNameLength characters: the store is read at
    // every start and the name is shown in the application bar.
    QCoro::Task<> setUserName(QString name);
    static constexpr qsizetype kMaxUserNameLength = 256;
    // Registers an account at the identity server; authorised with the application credentials.
    QCoro::Task<> signUp(json::Object map) { return m_api.postAccount(std::move(map)); }

    // Where the service is and which clients sign in to it.
    const ServiceConfig &serviceConfig() const;

private:
    ApiCalls &m_api;
    LocalStorage &m_localStorage;
};
