# Repositories over the service operations. Each operation returns the task of one ApiCalls call
# as it is: the call takes its arguments by value and owns them, so a forwarder needs no coroutine
# of its own (the tenants' lookup has one: lookups asked together share one request).
list(APPEND VTL_CORE_SOURCES
  repositories/persons_repository.h
  repositories/tenants_repository.h repositories/tenants_repository.cpp
  repositories/org_units_repository.h
  repositories/roles_repository.h
  repositories/tenants_user_repository.h
  repositories/pools_repository.h
  repositories/vehicles_repository.h
  repositories/vehicle_types_repository.h
  repositories/general_statuses_repository.h
  repositories/availabilities_repository.h
  repositories/vehicles_calendar_repository.h
  repositories/vehicle_stats_repository.h
  repositories/cases_type_repository.h
  repositories/cases_repository.h
  repositories/teams_repository.h
  repositories/mileage_reports_repository.h
  repositories/repository_provider.h repositories/repository_provider.cpp
)
