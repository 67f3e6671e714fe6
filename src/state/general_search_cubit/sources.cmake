list(APPEND VTL_CORE_SOURCES
  state/general_search_cubit/general_search_state.h
  state/general_search_cubit/general_search_cubit.h state/general_search_cubit/general_search_cubit.cpp
)
