#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's vehicle types.
class VehicleTypesRepository {
public:
    explicit VehicleTypesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<VehicleType>> getVehicleTypes(QString xTenant);
    QCoro::Task<> postVehicleType(json::Object map, QString xTenant);
    QCoro::Task<> putVehicleType(json::Object map, QString xTenant, qint64 id);
    QCoro::Task<> deleteVehicleType(QString xTenant, qint64 id);

private:
    ApiCalls &m_api;
};
