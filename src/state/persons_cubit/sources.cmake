list(APPEND VTL_CORE_SOURCES
  state/persons_cubit/persons_state.h
  state/persons_cubit/persons_cubit.h state/persons_cubit/persons_cubit.cpp
)
