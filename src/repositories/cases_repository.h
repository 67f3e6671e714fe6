#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's cases.
class CasesRepository {
public:
    explicit CasesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Case>> getCases(QString xTenant);
    QCoro::Task<Case> getCase(qint64 id, QString xTenant);
    // Creates a case, or stores a changed one (its "Id" names the existing case).
    QCoro::Task<> postCase(json::Object map, QString xTenant);
    QCoro::Task<> deleteCase(qint64 id, QString xTenant);

private:
    ApiCalls &m_api;
};
