/*
 * Forwards case requests to ApiCalls, with the tenant named on every call.
 */
#include "repositories/cases_repository.h"

QCoro::Task<std::vector<Case>> CasesRepository::getCases(QString xTenant)
{
    co_return co_await m_api.getCases(std::move(xTenant));
}

// Fetches one case by its numeric id instead of searching the list that getCases returns.
QCoro::Task<Case> CasesRepository::getCase(qint64 id, QString xTenant)
{
    co_return co_await m_api.getCaseById(id, std::move(xTenant));
}

QCoro::Task<> CasesRepository::postCase(json::Object map, QString xTenant)
{
    co_await m_api.postCase(std::move(map), std::move(xTenant));
}

QCoro::Task<> CasesRepository::deleteCase(qint64 id, QString xTenant)
{
    co_await m_api.deleteCase(id, std::move(xTenant));
}
