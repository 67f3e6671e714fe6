/*
 * Hands each vehicle type request to the API and returns the API's own task.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's vehicle types.
class VehicleTypesRepository {
public:
    explicit VehicleTypesRepository(ApiCalls &api) : m_api(api) {}

    // No coroutine is started here, so the repository itself is not needed once the call has
    // returned.
    QCoro::Task<std::vector<VehicleType>> getVehicleTypes(QString xTenant) { return m_api.getVehicleTypes(std::move(xTenant)); }
    QCoro::Task<> postVehicleType(json::Object map, QString xTenant) { return m_api.postVehicleType(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putVehicleType(json::Object map, QString xTenant, qint64 id) { return m_api.putVehicleType(std::move(map), std::move(xTenant), id); }
    QCoro::Task<> deleteVehicleType(QString xTenant, qint64 id) { return m_api.deleteVehicleType(std::move(xTenant), id); }

private:
    // Not owned: it must outlive the repository.
    ApiCalls &m_api;
};
