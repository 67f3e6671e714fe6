/*
 * Builds repositories on demand and hands out references to them. Each accessor passes its own
 * slot and the shared services its repository needs to lazy, which fills an empty slot and returns
 * what it holds. Constructing the provider therefore creates no repository.
 */
#include "repositories/repository_provider.h"

#include "repositories/accounts_repository.h"
#include "repositories/authentication_repository.h"
#include "repositories/availabilities_repository.h"
#include "repositories/cases_repository.h"
#include "repositories/cases_type_repository.h"
#include "repositories/general_statuses_repository.h"
#include "repositories/mileage_reports_repository.h"
#include "repositories/org_units_repository.h"
#include "repositories/persons_repository.h"
#include "repositories/pools_repository.h"
#include "repositories/roles_repository.h"
#include "repositories/teams_repository.h"
#include "repositories/tenants_repository.h"
#include "repositories/tenants_user_repository.h"
#include "repositories/vehicle_stats_repository.h"
#include "repositories/vehicle_types_repository.h"
#include "repositories/vehicles_calendar_repository.h"
#include "repositories/vehicles_repository.h"

namespace {

// The arguments are taken and passed on as lvalues, so a repository's reference member binds to
// the provider's ApiCalls or LocalStorage itself and not to a copy. If the constructor throws, the
// slot stays empty and the next lookup tries again. No lock is taken, so lookups belong on one
// thread.
template <typename R, typename... Args>
R &lazy(std::unique_ptr<R> &slot, Args &...args)
{
    if (!slot)
        slot = std::make_unique<R>(args...);
    return *slot;
}

} // namespace

RepositoryProvider::RepositoryProvider(ApiCalls &api, LocalStorage &localStorage)
    : m_api(api), m_localStorage(localStorage)
{
}

// Defined here, where the repository headers are included, because unique_ptr needs the complete
// type to delete its object; defaulting it in the header would not compile for users that see only
// the forward declarations.
RepositoryProvider::~RepositoryProvider() = default;

AuthenticationRepository &RepositoryProvider::authentication() { return lazy(m_authentication, m_localStorage); }
PersonsRepository &RepositoryProvider::persons() { return lazy(m_persons, m_api); }
TenantsRepository &RepositoryProvider::tenants() { return lazy(m_tenants, m_api); }
OrgUnitsRepository &RepositoryProvider::orgUnits() { return lazy(m_orgUnits, m_api); }
// The only repository here that needs both shared services.
AccountsRepository &RepositoryProvider::accounts() { return lazy(m_accounts, m_api, m_localStorage); }
// Roles and tenant users are built without arguments, so they hold no link to ApiCalls.
RolesRepository &RepositoryProvider::roles() { return lazy(m_roles); }
TenantsUserRepository &RepositoryProvider::tenantUsers() { return lazy(m_tenantUsers); }
PoolsRepository &RepositoryProvider::pools() { return lazy(m_pools, m_api); }
VehiclesRepository &RepositoryProvider::vehicles() { return lazy(m_vehicles, m_api); }
VehicleTypesRepository &RepositoryProvider::vehicleTypes() { return lazy(m_vehicleTypes, m_api); }
GeneralStatusesRepository &RepositoryProvider::generalStatuses() { return lazy(m_generalStatuses, m_api); }
AvailabilitiesRepository &RepositoryProvider::availabilities() { return lazy(m_availabilities, m_api); }
VehiclesCalendarRepository &RepositoryProvider::vehicleCalendar() { return lazy(m_vehicleCalendar, m_api); }
VehicleStatsRepository &RepositoryProvider::vehicleStatistics() { return lazy(m_vehicleStatistics, m_api); }
CasesTypeRepository &RepositoryProvider::caseTypes() { return lazy(m_caseTypes, m_api); }
CasesRepository &RepositoryProvider::cases() { return lazy(m_cases, m_api); }
TeamsRepository &RepositoryProvider::teams() { return lazy(m_teams, m_api); }
MileageReportsRepository &RepositoryProvider::mileageReports() { return lazy(m_mileageReports, m_api); }
