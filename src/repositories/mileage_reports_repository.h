#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's mileage reports.
class MileageReportsRepository {
public:
    explicit MileageReportsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<MileageReport>> getMileageReports(QString xTenant);
    QCoro::Task<> postMileageReport(json::Object map, QString xTenant);
    QCoro::Task<> putMileageReport(qint64 id, json::Object map, QString xTenant);
    QCoro::Task<> deleteMileageReport(qint64 id, QString xTenant);

private:
    ApiCalls &m_api;
};
