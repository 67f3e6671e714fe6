/*
 * Forwards the reading, creating, changing and deleting of vehicle types to the API, awaiting each
 * request in its own coroutine.
 */
#include "repositories/vehicle_types_repository.h"

QCoro::Task<std::vector<VehicleType>> VehicleTypesRepository::getVehicleTypes(QString xTenant)
{
    co_return co_await m_api.getVehicleTypes(std::move(xTenant));
}

// The parameters are taken by value, so the coroutine's frame owns them and can move them on.
QCoro::Task<> VehicleTypesRepository::postVehicleType(json::Object map, QString xTenant)
{
    co_await m_api.postVehicleType(std::move(map), std::move(xTenant));
}

QCoro::Task<> VehicleTypesRepository::putVehicleType(json::Object map, QString xTenant, qint64 id)
{
    co_await m_api.putVehicleType(std::move(map), std::move(xTenant), id);
}

QCoro::Task<> VehicleTypesRepository::deleteVehicleType(QString xTenant, qint64 id)
{
    co_await m_api.deleteVehicleType(std::move(xTenant), id);
}
