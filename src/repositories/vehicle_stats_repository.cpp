/*
 * Awaits the API's vehicle counts for a tenant and returns them.
 */
#include "repositories/vehicle_stats_repository.h"

QCoro::Task<std::vector<VehicleStat>> VehicleStatsRepository::getVehiclesStats(QString xTenant)
{
    co_return co_await m_api.getVehicleStats(std::move(xTenant));
}
