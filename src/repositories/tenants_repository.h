#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// The signed-in user's tenants; the first one is the working tenant.
class TenantsRepository {
public:
    explicit TenantsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Tenant>> getTenants() { return m_api.getTenants(); }
    // Fails as the request failed; the working tenant is loaded this way, so that a failure keeps
    // its own text instead of reading as "no tenant".
    QCoro::Task<std::vector<Tenant>> loadTenants() { return m_api.loadTenants(); }
    QCoro::Task<> putTenant(json::Object map, QString id) { return m_api.putTenant(std::move(map), std::move(id)); }

private:
    ApiCalls &m_api;
};
