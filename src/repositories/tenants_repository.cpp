#include "repositories/tenants_repository.h"

QCoro::Task<std::vector<Tenant>> TenantsRepository::getTenants()
{
    co_return co_await m_api.getTenants();
}

QCoro::Task<> TenantsRepository::putTenant(json::Object map, QString id)
{
    co_await m_api.putTenant(std::move(map), std::move(id));
}
