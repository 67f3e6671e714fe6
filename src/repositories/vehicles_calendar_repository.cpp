/*
 * Forwards the reading, searching and changing of vehicle bookings to the API. Each method awaits
 * the API's task in its own coroutine, so a failure of the request reaches whoever awaits the
 * method.
 */
#include "repositories/vehicles_calendar_repository.h"

QCoro::Task<std::vector<VehicleAssignment>> VehiclesCalendarRepository::getVehiclesCalendar(QString xTenant)
{
    co_return co_await m_api.getVehiclesCalendar(std::move(xTenant));
}

QCoro::Task<std::vector<VehicleAssignment>> VehiclesCalendarRepository::getVehicleCalendarByFilter(FilterTerms filters, QString xTenant)
{
    co_return co_await m_api.getVehiclesCalendarByFilter(std::move(filters), std::move(xTenant));
}

// Both parameters are QString, the text first and the tenant second: swapped arguments would
// compile.
QCoro::Task<std::vector<VehicleAssignment>> VehiclesCalendarRepository::getVehiclesCalendarByGeneralSearch(QString text, QString xTenant)
{
    co_return co_await m_api.getVehiclesCalendarByGeneralSearch(std::move(text), std::move(xTenant));
}

QCoro::Task<VehicleAssignment> VehiclesCalendarRepository::getVehicleCalendarById(QString xTenant, qint64 id)
{
    co_return co_await m_api.getVehicleCalendarById(std::move(xTenant), id);
}

QCoro::Task<> VehiclesCalendarRepository::postVehicleCalendar(json::Object map, QString xTenant)
{
    co_await m_api.postVehicleCalendar(std::move(map), std::move(xTenant));
}

// The writing methods return no value; a caller that needs the changed booking has to read it
// again, for instance through getVehicleCalendarById.
QCoro::Task<> VehiclesCalendarRepository::putVehicleCalendar(json::Object map, QString xTenant, qint64 id)
{
    co_await m_api.putVehicleCalendar(std::move(map), std::move(xTenant), id);
}

QCoro::Task<> VehiclesCalendarRepository::deleteVehicleCalendar(QString xTenant, qint64 id)
{
    co_await m_api.deleteVehicleCalendar(std::move(xTenant), id);
}
