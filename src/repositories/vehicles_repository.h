#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's vehicles.
class VehiclesRepository {
public:
    explicit VehiclesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Vehicle>> getVehicles(QString xTenant);
    QCoro::Task<std::vector<Vehicle>> getVehiclesByFilter(QString filter, QString xTenant);
    QCoro::Task<std::vector<Vehicle>> getVehiclesByGeneralSearch(QString text, QString xTenant);
    QCoro::Task<Vehicle> getVehicleById(QString xTenant, QString id);
    QCoro::Task<> postVehicle(json::Object map, QString xTenant);
    QCoro::Task<> putVehicle(json::Object map, QString xTenant, QString id);
    QCoro::Task<> deleteVehicle(QString xTenant, QString id);

private:
    ApiCalls &m_api;
};
