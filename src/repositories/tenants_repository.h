#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

#include <QFuture>

#include <optional>

// The signed-in user's tenants; the first one is the working tenant.
class TenantsRepository {
public:
    explicit TenantsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Tenant>> getTenants() { return m_api.getTenants(); }
    // Fails as the request failed; the working tenant is loaded this way, so that a failure keeps
    // its own text instead of reading as "no tenant". The holders of a screen load together: a
    // lookup asked while another is on its way under the same sign-in shares its answer or its
    // failure instead of sending the same request again. Nothing is kept once it has answered.
    QCoro::Task<std::vector<Tenant>> loadTenants();
    QCoro::Task<> putTenant(json::Object map, QString id) { return m_api.putTenant(std::move(map), std::move(id)); }

private:
    // The lookup on its way; its future finishes when the answer has come.
    struct Lookup {
        quint64 signIn = 0;
        QFuture<std::vector<Tenant>> answer;
    };
    quint64 signInNow() const;

    ApiCalls &m_api;
    std::optional<Lookup> m_lookup;
};
