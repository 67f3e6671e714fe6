/*
 * Forwards organisation unit requests to ApiCalls, keeping neither the flat list nor the tree
 * between calls.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's organisation units, flat or as a tree.
class OrgUnitsRepository {
public:
    // Borrows the ApiCalls object, which must outlive the repository.
    explicit OrgUnitsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<OrgUnit>> getOrgUnits(QString xTenant) { return m_api.getOrgUnits(std::move(xTenant)); }
    // Has the same element type as the flat list, so the type alone does not tell a caller which
    // form it holds.
    QCoro::Task<std::vector<OrgUnit>> getOrgUnitsTree(QString xTenant) { return m_api.getOrgUnitsTree(std::move(xTenant)); }
    QCoro::Task<> postOrgUnit(json::Object map, QString xTenant) { return m_api.postOrgUnit(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putOrgUnit(QString id, json::Object map, QString xTenant) { return m_api.putOrgUnit(std::move(id), std::move(map), std::move(xTenant)); }
    QCoro::Task<> deleteOrgUnit(QString id, QString xTenant) { return m_api.deleteOrgUnit(std::move(id), std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
