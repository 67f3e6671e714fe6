list(APPEND VTL_CORE_SOURCES
  state/vehicle_types_cubit/vehicle_types_state.h
  state/vehicle_types_cubit/vehicle_types_cubit.h state/vehicle_types_cubit/vehicle_types_cubit.cpp
)
