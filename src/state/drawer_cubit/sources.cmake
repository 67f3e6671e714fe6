list(APPEND VTL_CORE_SOURCES
  state/drawer_cubit/drawer_state.h
  state/drawer_cubit/drawer_cubit.h state/drawer_cubit/drawer_cubit.cpp
)
