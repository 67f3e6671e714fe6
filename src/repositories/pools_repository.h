#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's vehicle pools.
class PoolsRepository {
public:
    explicit PoolsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Pool>> getPools(QString xTenant);
    QCoro::Task<> postPool(json::Object map, QString xTenant);
    QCoro::Task<> putPool(QString id, json::Object map, QString xTenant);
    QCoro::Task<> deletePool(QString id, QString xTenant);

private:
    ApiCalls &m_api;
};
