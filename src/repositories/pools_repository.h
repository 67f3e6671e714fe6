/*
 * Forwards pool requests to ApiCalls, with string ids and the tenant passed on every call.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's vehicle pools.
class PoolsRepository {
public:
    // Borrows the ApiCalls object, which must outlive the repository.
    explicit PoolsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Pool>> getPools(QString xTenant) { return m_api.getPools(std::move(xTenant)); }
    QCoro::Task<> postPool(json::Object map, QString xTenant) { return m_api.postPool(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putPool(QString id, json::Object map, QString xTenant) { return m_api.putPool(std::move(id), std::move(map), std::move(xTenant)); }
    QCoro::Task<> deletePool(QString id, QString xTenant) { return m_api.deletePool(std::move(id), std::move(xTenant)); }

private:
    // Shared with the other repositories that RepositoryProvider builds over the same ApiCalls.
    ApiCalls &m_api;
};
