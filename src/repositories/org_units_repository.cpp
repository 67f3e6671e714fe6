/*
 * Forwards organisation unit requests to ApiCalls. The flat list and the tree come from two
 * separate calls; neither is derived from the other here.
 */
#include "repositories/org_units_repository.h"

QCoro::Task<std::vector<OrgUnit>> OrgUnitsRepository::getOrgUnits(QString xTenant)
{
    co_return co_await m_api.getOrgUnits(std::move(xTenant));
}

QCoro::Task<std::vector<OrgUnit>> OrgUnitsRepository::getOrgUnitsTree(QString xTenant)
{
    co_return co_await m_api.getOrgUnitsTree(std::move(xTenant));
}

QCoro::Task<> OrgUnitsRepository::postOrgUnit(json::Object map, QString xTenant)
{
    co_await m_api.postOrgUnit(std::move(map), std::move(xTenant));
}

// Unit ids are strings, unlike the numeric ids of cases, and are moved on with the map.
QCoro::Task<> OrgUnitsRepository::putOrgUnit(QString id, json::Object map, QString xTenant)
{
    co_await m_api.putOrgUnit(std::move(id), std::move(map), std::move(xTenant));
}

QCoro::Task<> OrgUnitsRepository::deleteOrgUnit(QString id, QString xTenant)
{
    co_await m_api.deleteOrgUnit(std::move(id), std::move(xTenant));
}
