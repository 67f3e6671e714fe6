#include "state/teams_cubit/teams_cubit.h"

#include "reporting/guarded.h"
#include "repositories/repository_provider.h"
#include "repositories/teams_repository.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"

#include <QPointer>
#include <QVariantMap>

TeamsCubit::TeamsCubit(QObject *parent) : CubitBase(parent), TeamsCubitBase(TeamsInitial{}) {}

TeamsCubit::TeamsCubit(TeamsRepository &teamsRepository, TenantsRepository &tenantsRepository,
                       QObject *parent)
    : CubitBase(parent), TeamsCubitBase(TeamsInitial{}), m_teamsRepository(&teamsRepository),
      m_tenantsRepository(&tenantsRepository)
{
}

void TeamsCubit::componentComplete()
{
    findRepositories();
}

bool TeamsCubit::findRepositories()
{
    if (m_teamsRepository)
        return true;
    if (RepositoryProvider *tree = holders::findRepositories(this)) {
        m_teamsRepository = &tree->teams();
        m_tenantsRepository = &tree->tenants();
    }
    return m_teamsRepository != nullptr;
}

QCoro::Task<> TeamsCubit::getDataFromApi()
{
    QPointer<TeamsCubit> self(this);
    emitState(TeamsLoading{});
    std::exception_ptr error;
    try {
        if (!findRepositories())
            throw std::logic_error("The teams have no repository to load from");
        TeamsRepository &teams = *m_teamsRepository;
        const Tenant tenant = co_await loadWorkingTenant(*m_tenantsRepository);
        if (!self)
            co_return;
        m_tenant = tenant;
        std::vector<Team> list = co_await teams.getTeams(tenant.id());
        if (!self)
            co_return;
        emitState(TeamsLoaded(std::move(list)));
    } catch (...) {
        error = std::current_exception();
    }
    if (error && self)
        emitState(TeamsError{error, QStringLiteral("TeamsCubit.getDataFromApi")});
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
    runGuarded(getDataFromApi(), QStringLiteral("TeamsCubit.getDataFromApi"));
}
