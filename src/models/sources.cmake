# The records of the fleet domain and their JSON form.
list(APPEND VTL_CORE_SOURCES
  models/civil_date_time.h models/civil_date_time.cpp
  models/record_support.h models/record_reader.h models/record_support.cpp
  models/lookups.h models/lookups.cpp
  models/vehicle.h models/vehicle.cpp
  models/case_record.h models/case_record.cpp
  models/mileage_report.h models/mileage_report.cpp
  models/vehicle_assignment.h models/vehicle_assignment.cpp
  models/organisation.h models/organisation.cpp
  models/node_item.h models/node_item.cpp
  models/view_items.h models/view_items.cpp
  models/record_lists.h
)
