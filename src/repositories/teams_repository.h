/*
 * Passes team requests to the API, held by reference, so it must outlive the repository.
 */
#pragma once

#include "net/api_calls.h"

#include <QCoro/QCoroTask>

// A tenant's teams.
class TeamsRepository {
public:
    explicit TeamsRepository(ApiCalls &api) : m_api(api) {}

    QCoro::Task<std::vector<Team>> getTeams(QString xTenant) { return m_api.getTeams(std::move(xTenant)); }

private:
    ApiCalls &m_api;
};
