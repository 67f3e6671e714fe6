#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// The persons of a tenant.
class PersonsRepository {
public:
    explicit PersonsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Person>> getPersons(QString xTenant);
    QCoro::Task<std::vector<Person>> getPersonsByOrgUnitIdFilter(QString filter, QString xTenant);
    QCoro::Task<> postPerson(json::Object map, QString xTenant);
    QCoro::Task<> putPerson(QString id, json::Object map, QString xTenant);

private:
    ApiCalls &m_api;
};
