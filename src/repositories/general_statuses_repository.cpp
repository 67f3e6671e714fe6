/*
 * Asks ApiCalls for the general statuses of the given tenant.
 */
#include "repositories/general_statuses_repository.h"

QCoro::Task<std::vector<GeneralStatus>> GeneralStatusesRepository::getGeneralStatuses(QString xTenant)
{
    co_return co_await m_api.getGeneralStatuses(std::move(xTenant));
}
