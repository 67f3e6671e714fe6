list(APPEND VTL_CORE_SOURCES
  state/vehicles_cubit/vehicles_state.h
  state/vehicles_cubit/vehicles_cubit.h state/vehicles_cubit/vehicles_cubit.cpp
)
