#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// Vehicle counts by availability and general status.
class VehicleStatsRepository {
public:
    explicit VehicleStatsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<VehicleStat>> getVehiclesStats(QString xTenant) { return m_api.getVehicleStats(std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
