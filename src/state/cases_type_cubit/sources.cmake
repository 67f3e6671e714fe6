list(APPEND VTL_CORE_SOURCES
  state/cases_type_cubit/cases_type_state.h
  state/cases_type_cubit/cases_type_cubit.h state/cases_type_cubit/cases_type_cubit.cpp
)
