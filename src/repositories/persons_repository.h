/*
 * Forwards reading, creating and changing persons to ApiCalls; this class has no delete operation.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// The persons of a tenant.
class PersonsRepository {
public:
    // The ApiCalls object is borrowed and must outlive the repository.
    explicit PersonsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Person>> getPersons(QString xTenant) { return m_api.getPersons(std::move(xTenant)); }
    // Both parameters are QString, so swapping the filter and the tenant would still compile.
    QCoro::Task<std::vector<Person>> getPersonsByOrgUnitIdFilter(QString filter, QString xTenant) { return m_api.getPersonsByOrgUnitIdFilter(std::move(filter), std::move(xTenant)); }
    QCoro::Task<> postPerson(json::Object map, QString xTenant) { return m_api.postPerson(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putPerson(QString id, json::Object map, QString xTenant) { return m_api.putPerson(std::move(id), std::move(map), std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
