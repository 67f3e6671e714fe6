#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// The bookings of a tenant's vehicles.
class VehiclesCalendarRepository {
public:
    explicit VehiclesCalendarRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendar(QString xTenant);
    QCoro::Task<std::vector<VehicleAssignment>> getVehicleCalendarByFilter(FilterTerms filters, QString xTenant);
    QCoro::Task<std::vector<VehicleAssignment>> getVehiclesCalendarByGeneralSearch(QString text, QString xTenant);
    QCoro::Task<VehicleAssignment> getVehicleCalendarById(QString xTenant, qint64 id);
    QCoro::Task<> postVehicleCalendar(json::Object map, QString xTenant);
    QCoro::Task<> putVehicleCalendar(json::Object map, QString xTenant, qint64 id);
    QCoro::Task<> deleteVehicleCalendar(QString xTenant, qint64 id);

private:
    ApiCalls &m_api;
};
