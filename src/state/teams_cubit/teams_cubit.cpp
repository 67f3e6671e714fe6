/*
 * Loads the teams of the working tenant and offers them to the views as plain maps. A holder made
 * by QML starts with null repository pointers, so both componentComplete and each load go through
 * haveRepositories before using them. A load asks for the tenant first, because its id selects the
 * teams, and ends in TeamsLoaded or TeamsError; teamsForQml reads whichever state is current.
 */
#include "state/teams_cubit/teams_cubit.h"

#include "reporting/guarded.h"
#include "repositories/repository_provider.h"
#include "repositories/teams_repository.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"

#include <QVariantMap>

TeamsCubit::TeamsCubit(QObject *parent) : CubitBase(parent), TeamsCubitBase(TeamsInitial{}) {}

TeamsCubit::TeamsCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), TeamsCubitBase(TeamsInitial{}), m_repositories(repositories)
{
}

TeamsCubit::Repositories TeamsCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.teamsRepository = &tree.teams(), .tenantsRepository = &tree.tenants()};
}

void TeamsCubit::componentComplete()
{
    haveRepositories(m_repositories);
}

QCoro::Task<> TeamsCubit::getDataFromApi()
{
    return load<TeamsLoading, TeamsError>("getDataFromApi", [this]() -> QCoro::Task<State> {
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The teams have no repository to load from");
        const Repositories r = m_repositories;
        const Tenant tenant = co_await alive(loadWorkingTenant(*r.tenantsRepository));
        // Kept before the teams are requested, so tenant() already answers with this tenant even
        // if that second request fails.
        m_tenant = tenant;
        std::vector<Team> list = co_await alive(r.teamsRepository->getTeams(tenant.id()));
        co_return TeamsLoaded(std::move(list));
    });
}

QVariantList TeamsCubit::teamsForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<TeamsLoaded>();
        return loaded ? recordMaps(loaded->teams()) : QVariantList();
    });
}

void TeamsCubit::startLoad()
{
    runGuarded(getDataFromApi(), source("getDataFromApi"));
}
