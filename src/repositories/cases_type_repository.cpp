/*
 * Forwards case type requests to ApiCalls and keeps no result, so a list fetched before a change
 * must be fetched again.
 */
#include "repositories/cases_type_repository.h"

QCoro::Task<std::vector<CaseType>> CasesTypeRepository::getCaseTypes(QString xTenant)
{
    co_return co_await m_api.getCasesType(std::move(xTenant));
}

QCoro::Task<> CasesTypeRepository::postCaseType(json::Object map, QString xTenant)
{
    co_await m_api.postCaseType(std::move(map), std::move(xTenant));
}

// The id travels as its own argument, apart from the fields in the map.
QCoro::Task<> CasesTypeRepository::putCaseType(qint64 id, json::Object map, QString xTenant)
{
    co_await m_api.putCaseType(id, std::move(map), std::move(xTenant));
}

QCoro::Task<> CasesTypeRepository::deleteCaseType(qint64 id, QString xTenant)
{
    co_await m_api.deleteCaseType(id, std::move(xTenant));
}
