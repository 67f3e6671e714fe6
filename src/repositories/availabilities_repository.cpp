/*
 * Asks ApiCalls for the availabilities of the given tenant.
 */
#include "repositories/availabilities_repository.h"

QCoro::Task<std::vector<Availability>> AvailabilitiesRepository::getAvailabilities(QString xTenant)
{
    co_return co_await m_api.getAvailabilities(std::move(xTenant));
}
