#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// The general statuses a vehicle can have.
class GeneralStatusesRepository {
public:
    explicit GeneralStatusesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<GeneralStatus>> getGeneralStatuses(QString xTenant) { return m_api.getGeneralStatuses(std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
