/*
 * Declares the single owner of the repositories, which lends them out by reference. Accessors fill
 * the unique_ptr slots at first use, while the two services stay owned by whoever made the
 * provider. References obtained from it are valid only while the provider lives.
 */
#pragma once

#include <memory>

// Forward declarations keep the repository headers out of this one; a caller must include the
// header of each repository whose members it uses.
class ApiCalls;
class LocalStorage;

class AccountsRepository;
class AuthenticationRepository;
class AvailabilitiesRepository;
class CasesRepository;
class CasesTypeRepository;
class GeneralStatusesRepository;
class MileageReportsRepository;
class OrgUnitsRepository;
class PersonsRepository;
class PoolsRepository;
class RolesRepository;
class TeamsRepository;
class TenantsRepository;
class TenantsUserRepository;
class VehicleStatsRepository;
class VehicleTypesRepository;
class VehiclesCalendarRepository;
class VehiclesRepository;

// The repositories of the dependency tree. Each is made at its first lookup and kept for the
// provider's life, so every lookup gives the same object. The ApiCalls and LocalStorage are shared
// and must outlive the provider.
class RepositoryProvider {
public:
    RepositoryProvider(ApiCalls &api, LocalStorage &localStorage);
    ~RepositoryProvider();
    // A copy could not share the uniquely owned repositories, and callers hold references into
    // this one object.
    RepositoryProvider(const RepositoryProvider &) = delete;
    RepositoryProvider &operator=(const RepositoryProvider &) = delete;

    ApiCalls &api() const { return m_api; }
    LocalStorage &localStorage() const { return m_localStorage; }

    // The lookups are not const because the first one fills a slot; the two accessors above only
    // return existing references.
    AuthenticationRepository &authentication();
    PersonsRepository &persons();
    TenantsRepository &tenants();
    OrgUnitsRepository &orgUnits();
    AccountsRepository &accounts();
    RolesRepository &roles();
    TenantsUserRepository &tenantUsers();
    PoolsRepository &pools();
    VehiclesRepository &vehicles();
    VehicleTypesRepository &vehicleTypes();
    GeneralStatusesRepository &generalStatuses();
    AvailabilitiesRepository &availabilities();
    VehiclesCalendarRepository &vehicleCalendar();
    VehicleStatsRepository &vehicleStatistics();
    CasesTypeRepository &caseTypes();
    CasesRepository &cases();
    TeamsRepository &teams();
    MileageReportsRepository &mileageReports();

private:
    // Not owned: the provider's destructor leaves both services alone.
    ApiCalls &m_api;
    LocalStorage &m_localStorage;

    // Null until the matching accessor is first called. Members are destroyed in reverse order, so
    // m_mileageReports goes first and m_authentication last. A new repository needs a slot here, a
    // forward declaration, an accessor and its header in the source file.
    std::unique_ptr<AuthenticationRepository> m_authentication;
    std::unique_ptr<PersonsRepository> m_persons;
    std::unique_ptr<TenantsRepository> m_tenants;
    std::unique_ptr<OrgUnitsRepository> m_orgUnits;
    std::unique_ptr<AccountsRepository> m_accounts;
    std::unique_ptr<RolesRepository> m_roles;
    std::unique_ptr<TenantsUserRepository> m_tenantUsers;
    std::unique_ptr<PoolsRepository> m_pools;
    std::unique_ptr<VehiclesRepository> m_vehicles;
    std::unique_ptr<VehicleTypesRepository> m_vehicleTypes;
    std::unique_ptr<GeneralStatusesRepository> m_generalStatuses;
    std::unique_ptr<AvailabilitiesRepository> m_availabilities;
    std::unique_ptr<VehiclesCalendarRepository> m_vehicleCalendar;
    std::unique_ptr<VehicleStatsRepository> m_vehicleStatistics;
    std::unique_ptr<CasesTypeRepository> m_caseTypes;
    std::unique_ptr<CasesRepository> m_cases;
    std::unique_ptr<TeamsRepository> m_teams;
    std::unique_ptr<MileageReportsRepository> m_mileageReports;
};
