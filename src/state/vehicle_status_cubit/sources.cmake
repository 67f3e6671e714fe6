list(APPEND VTL_CORE_SOURCES
  state/vehicle_status_cubit/vehicle_status_state.h
  state/vehicle_status_cubit/vehicle_status_cubit.h state/vehicle_status_cubit/vehicle_status_cubit.cpp
)
