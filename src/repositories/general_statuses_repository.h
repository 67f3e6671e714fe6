#pragma once

#include "util/api_calls.h"

#include <QCoro/QCoroTask>

// The general statuses a vehicle can have.
class GeneralStatusesRepository {
public:
    explicit GeneralStatusesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<GeneralStatus>> getGeneralStatuses(QString xTenant);

private:
    ApiCalls &m_api;
};
