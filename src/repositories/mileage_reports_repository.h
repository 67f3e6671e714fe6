/*
 * Forwards mileage report requests to ApiCalls and holds no reports of its own, so a change shows
 * up only in a newly fetched list.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's mileage reports.
class MileageReportsRepository {
public:
    // The ApiCalls object is not owned and must stay alive as long as the repository is used.
    explicit MileageReportsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<MileageReport>> getMileageReports(QString xTenant) { return m_api.getMileageReports(std::move(xTenant)); }
    QCoro::Task<> postMileageReport(json::Object map, QString xTenant) { return m_api.postMileageReport(std::move(map), std::move(xTenant)); }
    QCoro::Task<> putMileageReport(qint64 id, json::Object map, QString xTenant) { return m_api.putMileageReport(id, std::move(map), std::move(xTenant)); }
    QCoro::Task<> deleteMileageReport(qint64 id, QString xTenant) { return m_api.deleteMileageReport(id, std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
