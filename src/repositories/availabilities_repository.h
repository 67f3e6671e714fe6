/*
 * Forwards the availability request to ApiCalls; nothing is cached.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// The availabilities a vehicle can have.
class AvailabilitiesRepository {
public:
    // The ApiCalls object is borrowed and must outlive the repository.
    explicit AvailabilitiesRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Availability>> getAvailabilities(QString xTenant) { return m_api.getAvailabilities(std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
