/*
 * Forwards mileage report requests to ApiCalls. The tenant is an argument of each call, so one
 * repository object can serve several tenants.
 */
#include "repositories/mileage_reports_repository.h"

QCoro::Task<std::vector<MileageReport>> MileageReportsRepository::getMileageReports(QString xTenant)
{
    co_return co_await m_api.getMileageReports(std::move(xTenant));
}

QCoro::Task<> MileageReportsRepository::postMileageReport(json::Object map, QString xTenant)
{
    co_await m_api.postMileageReport(std::move(map), std::move(xTenant));
}

// The map is moved on, so a caller that needs it afterwards must pass a copy.
QCoro::Task<> MileageReportsRepository::putMileageReport(qint64 id, json::Object map, QString xTenant)
{
    co_await m_api.putMileageReport(id, std::move(map), std::move(xTenant));
}

QCoro::Task<> MileageReportsRepository::deleteMileageReport(qint64 id, QString xTenant)
{
    co_await m_api.deleteMileageReport(id, std::move(xTenant));
}
