/*
 * Forwards reading, creating, changing and deleting case types to ApiCalls, with the tenant given
 * on each call.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's case types.
class CasesTypeRepository {
public:
    // Borrows the ApiCalls object, which must outlive the repository.
    explicit CasesTypeRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<CaseType>> getCaseTypes(QString xTenant) { return m_api.getCasesType(std::move(xTenant)); }
    QCoro::Task<> postCaseType(json::Object map, QString xTenant) { return m_api.postCaseType(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putCaseType(qint64 id, json::Object map, QString xTenant) { return m_api.putCaseType(id, std::move(map), std::move(xTenant)); }
    QCoro::Task<> deleteCaseType(qint64 id, QString xTenant) { return m_api.deleteCaseType(id, std::move(xTenant)); }

private:
    // A reference cannot be reseated, so the repository stays with one ApiCalls for life.
    ApiCalls &m_api;
};
