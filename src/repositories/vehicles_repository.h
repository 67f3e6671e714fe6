/*
 * Hands each vehicle request to the API and returns the API's own task. Nothing is cached, so a
 * list read before a change has to be read again to show it.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's vehicles.
class VehiclesRepository {
public:
    explicit VehiclesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Vehicle>> getVehicles(QString xTenant) { return m_api.getVehicles(std::move(xTenant)); }
    // The filter is one ready-made string, unlike the FilterTerms of the bookings.
    QCoro::Task<std::vector<Vehicle>> getVehiclesByFilter(QString filter, QString xTenant) { return m_api.getVehiclesByFilter(std::move(filter), std::move(xTenant)); }
    QCoro::Task<std::vector<Vehicle>> getVehiclesByGeneralSearch(QString text, QString xTenant) { return m_api.getVehiclesByGeneralSearch(std::move(text), std::move(xTenant)); }
    QCoro::Task<Vehicle> getVehicleById(QString xTenant, QString id) { return m_api.getVehicleById(std::move(xTenant), std::move(id)); }
    QCoro::Task<> postVehicle(json::Object map, QString xTenant) { return m_api.postVehicle(std::move(map), std::move(xTenant)); }
    // The id is a separate argument; nothing here compares it with the contents of the map.
    QCoro::Task<> putVehicle(json::Object map, QString xTenant, QString id) { return m_api.putVehicle(std::move(map), std::move(xTenant), std::move(id)); }
    QCoro::Task<> deleteVehicle(QString xTenant, QString id) { return m_api.deleteVehicle(std::move(xTenant), std::move(id)); }

private:
    // Not owned: it must outlive the repository.
    ApiCalls &m_api;
};
