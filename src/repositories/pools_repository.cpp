/*
 * Forwards pool requests to ApiCalls and keeps no pools between calls.
 */
#include "repositories/pools_repository.h"

QCoro::Task<std::vector<Pool>> PoolsRepository::getPools(QString xTenant)
{
    co_return co_await m_api.getPools(std::move(xTenant));
}

QCoro::Task<> PoolsRepository::postPool(json::Object map, QString xTenant)
{
    co_await m_api.postPool(std::move(map), std::move(xTenant));
}

QCoro::Task<> PoolsRepository::putPool(QString id, json::Object map, QString xTenant)
{
    co_await m_api.putPool(std::move(id), std::move(map), std::move(xTenant));
}

// The id comes first and the tenant second; both are QString, so the compiler does not catch a
// swap.
QCoro::Task<> PoolsRepository::deletePool(QString id, QString xTenant)
{
    co_await m_api.deletePool(std::move(id), std::move(xTenant));
}
