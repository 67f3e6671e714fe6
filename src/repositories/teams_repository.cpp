/*
 * Forwards the team request to the API and returns its answer.
 */
#include "repositories/teams_repository.h"

QCoro::Task<std::vector<Team>> TeamsRepository::getTeams(QString xTenant)
{
    co_return co_await m_api.getTeams(std::move(xTenant));
}
