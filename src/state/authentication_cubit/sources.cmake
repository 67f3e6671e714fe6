# The sign-in state holder, and the start-up, error reporting and guarded context it relies on.
list(APPEND VTL_CORE_SOURCES
  state/authentication_cubit/authentication_state.h
  state/authentication_cubit/authentication_cubit.h state/authentication_cubit/authentication_cubit.cpp
  state/authentication_cubit/token_requests.h state/authentication_cubit/token_requests.cpp
  util/error_reporter.h util/error_reporter.cpp
  util/util.h util/util.cpp
  util/guarded.h util/guarded.cpp
  util/startup.h util/startup.cpp
)
set(VANTREL_BUILD_NUMBER "1" CACHE STRING "The build number reported with errors")
set_source_files_properties(util/util.cpp util/startup.cpp PROPERTIES COMPILE_DEFINITIONS
  "VANTREL_VERSION=\"${PROJECT_VERSION}\";VANTREL_BUILD_NUMBER=\"${VANTREL_BUILD_NUMBER}\"")
