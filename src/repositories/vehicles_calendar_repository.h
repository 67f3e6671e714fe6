/*
 * Hands each booking request to the API and returns the API's own task, so no state is kept
 * between calls and two equal reads ask the API twice.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// The bookings of a tenant's vehicles.
class VehiclesCalendarRepository {
public:
    explicit VehiclesCalendarRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendar(QString xTenant) { return m_api.getVehiclesCalendar(std::move(xTenant)); }
    // The filter terms are moved into the API call; a caller that wants to use them again keeps
    // its own copy.
    QCoro::Task<std::vector<VehicleAssignment>> getVehicleCalendarByFilter(FilterTerms filters, QString xTenant) { return m_api.getVehiclesCalendarByFilter(std::move(filters), std::move(xTenant)); }
    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendarByGeneralSearch(QString text, QString xTenant) { return m_api.getVehiclesCalendarByGeneralSearch(std::move(text), std::move(xTenant)); }
    // Bookings are addressed by a qint64, so an id cannot be swapped with the tenant unnoticed.
    QCoro::Task<VehicleAssignment> getVehicleCalendarById(QString xTenant, qint64 id) { return m_api.getVehicleCalendarById(std::move(xTenant), id); }
    QCoro::Task<> postVehicleCalendar(json::Object map, QString xTenant) { return m_api.postVehicleCalendar(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putVehicleCalendar(json::Object map, QString xTenant, qint64 id) { return m_api.putVehicleCalendar(std::move(map), std::move(xTenant), id); }
    QCoro::Task<> deleteVehicleCalendar(QString xTenant, qint64 id) { return m_api.deleteVehicleCalendar(std::move(xTenant), id); }

private:
    // Not owned: it must outlive the repository.
    ApiCalls &m_api;
};
