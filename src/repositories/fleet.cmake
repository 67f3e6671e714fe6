# Repositories over the service operations: each operation forwards to one ApiCalls call.
list(APPEND VTL_CORE_SOURCES
  repositories/persons_repository.h repositories/persons_repository.cpp
  repositories/tenants_repository.h repositories/tenants_repository.cpp
  repositories/org_units_repository.h repositories/org_units_repository.cpp
  repositories/roles_repository.h
  repositories/tenants_user_repository.h
  repositories/pools_repository.h repositories/pools_repository.cpp
  repositories/vehicles_repository.h repositories/vehicles_repository.cpp
  repositories/vehicle_types_repository.h repositories/vehicle_types_repository.cpp
  repositories/general_statuses_repository.h repositories/general_statuses_repository.cpp
  repositories/availabilities_repository.h repositories/availabilities_repository.cpp
  repositories/vehicles_calendar_repository.h repositories/vehicles_calendar_repository.cpp
  repositories/vehicle_stats_repository.h repositories/vehicle_stats_repository.cpp
  repositories/cases_type_repository.h repositories/cases_type_repository.cpp
  repositories/cases_repository.h repositories/cases_repository.cpp
  repositories/teams_repository.h repositories/teams_repository.cpp
  repositories/mileage_reports_repository.h repositories/mileage_reports_repository.cpp
  repositories/repository_provider.h repositories/repository_provider.cpp
)
