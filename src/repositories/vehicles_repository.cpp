/*
 * Forwards the reading, searching and changing of vehicles to the API, awaiting each request in
 * its own coroutine and keeping none of the answers.
 */
#include "repositories/vehicles_repository.h"

QCoro::Task<std::vector<Vehicle>> VehiclesRepository::getVehicles(QString xTenant)
{
    co_return co_await m_api.getVehicles(std::move(xTenant));
}

// The filter comes before the tenant, while the methods that address one vehicle take the tenant
// before the id.
QCoro::Task<std::vector<Vehicle>> VehiclesRepository::getVehiclesByFilter(QString filter, QString xTenant)
{
    co_return co_await m_api.getVehiclesByFilter(std::move(filter), std::move(xTenant));
}

QCoro::Task<std::vector<Vehicle>> VehiclesRepository::getVehiclesByGeneralSearch(QString text, QString xTenant)
{
    co_return co_await m_api.getVehiclesByGeneralSearch(std::move(text), std::move(xTenant));
}

// Tenant and id are both QString here, so the compiler does not notice when they are swapped.
QCoro::Task<Vehicle> VehiclesRepository::getVehicleById(QString xTenant, QString id)
{
    co_return co_await m_api.getVehicleById(std::move(xTenant), std::move(id));
}

QCoro::Task<> VehiclesRepository::postVehicle(json::Object map, QString xTenant)
{
    co_await m_api.postVehicle(std::move(map), std::move(xTenant));
}

QCoro::Task<> VehiclesRepository::putVehicle(json::Object map, QString xTenant, QString id)
{
    co_await m_api.putVehicle(std::move(map), std::move(xTenant), std::move(id));
}

QCoro::Task<> VehiclesRepository::deleteVehicle(QString xTenant, QString id)
{
    co_await m_api.deleteVehicle(std::move(xTenant), std::move(id));
}
