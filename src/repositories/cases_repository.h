#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's cases.
class CasesRepository {
public:
    explicit CasesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Case>> getCases(QString xTenant) { return m_api.getCases(std::move(xTenant)); }
    QCoro::Task<Case> getCase(qint64 id, QString xTenant) { return m_api.getCaseById(id, std::move(xTenant)); }
    // Creates a case, or stores a changed one (its "Id" names the existing case).
    QCoro::Task<> postCase(json::Object map, QString xTenant) { return m_api.postCase(std::move(map), std::move(xTenant)); }
    QCoro::Task<> deleteCase(qint64 id, QString xTenant) { return m_api.deleteCase(id, std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
