#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// The signed-in user's tenants; the first one is the working tenant.
class TenantsRepository {
public:
    explicit TenantsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Tenant>> getTenants();
    QCoro::Task<> putTenant(json::Object map, QString id);

private:
    ApiCalls &m_api;
};
