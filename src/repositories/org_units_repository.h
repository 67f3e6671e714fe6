#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's organisation units, flat or as a tree.
class OrgUnitsRepository {
public:
    explicit OrgUnitsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<OrgUnit>> getOrgUnits(QString xTenant);
    QCoro::Task<std::vector<OrgUnit>> getOrgUnitsTree(QString xTenant);
    QCoro::Task<> postOrgUnit(json::Object map, QString xTenant);
    QCoro::Task<> putOrgUnit(QString id, json::Object map, QString xTenant);
    QCoro::Task<> deleteOrgUnit(QString id, QString xTenant);

private:
    ApiCalls &m_api;
};
