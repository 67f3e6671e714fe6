list(APPEND VTL_CORE_SOURCES
  state/pools_cubit/pools_state.h
  state/pools_cubit/pools_cubit.h state/pools_cubit/pools_cubit.cpp
)
