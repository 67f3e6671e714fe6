list(APPEND VTL_CORE_SOURCES
  state/cases_cubit/cases_state.h
  state/cases_cubit/cases_cubit.h state/cases_cubit/cases_cubit.cpp
)
