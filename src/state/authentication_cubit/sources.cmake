# The sign-in state holder.
list(APPEND VTL_CORE_SOURCES
  state/authentication_cubit/authentication_state.h
  state/authentication_cubit/authentication_cubit.h state/authentication_cubit/authentication_cubit.cpp
  state/authentication_cubit/token_requests.h state/authentication_cubit/token_requests.cpp
)
