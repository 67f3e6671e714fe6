/*
 * Forwards person requests to ApiCalls, either for the whole tenant or narrowed by a filter text.
 */
#include "repositories/persons_repository.h"

QCoro::Task<std::vector<Person>> PersonsRepository::getPersons(QString xTenant)
{
    co_return co_await m_api.getPersons(std::move(xTenant));
}

// The filter is passed on as given, with no check or escaping here, so the caller must supply it
// in the form ApiCalls expects.
QCoro::Task<std::vector<Person>> PersonsRepository::getPersonsByOrgUnitIdFilter(QString filter, QString xTenant)
{
    co_return co_await m_api.getPersonsByOrgUnitIdFilter(std::move(filter), std::move(xTenant));
}

QCoro::Task<> PersonsRepository::postPerson(json::Object map, QString xTenant)
{
    co_await m_api.postPerson(std::move(map), std::move(xTenant));
}

QCoro::Task<> PersonsRepository::putPerson(QString id, json::Object map, QString xTenant)
{
    co_await m_api.putPerson(std::move(id), std::move(map), std::move(xTenant));
}
