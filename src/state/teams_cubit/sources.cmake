list(APPEND VTL_CORE_SOURCES
  state/teams_cubit/teams_state.h
  state/teams_cubit/teams_cubit.h state/teams_cubit/teams_cubit.cpp
)
