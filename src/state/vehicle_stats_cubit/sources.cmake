list(APPEND VTL_CORE_SOURCES
  state/vehicle_stats_cubit/vehicle_stats_state.h
  state/vehicle_stats_cubit/vehicle_stats_cubit.h state/vehicle_stats_cubit/vehicle_stats_cubit.cpp
)
