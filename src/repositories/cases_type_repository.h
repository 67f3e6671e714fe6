#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's case types.
class CasesTypeRepository {
public:
    explicit CasesTypeRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<CaseType>> getCaseTypes(QString xTenant);
    QCoro::Task<> postCaseType(json::Object map, QString xTenant);
    QCoro::Task<> putCaseType(qint64 id, json::Object map, QString xTenant);
    QCoro::Task<> deleteCaseType(qint64 id, QString xTenant);

private:
    ApiCalls &m_api;
};
