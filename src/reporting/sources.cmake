# Error tracking: the envelope client, the guarded context and Util.captureError.
list(APPEND VTL_CORE_SOURCES
  reporting/error_reporter.h reporting/error_reporter.cpp
  reporting/util.h reporting/util.cpp
  reporting/guarded.h reporting/guarded.cpp
)
set(VANTREL_BUILD_NUMBER "1" CACHE STRING "The build number reported with errors")
set_source_files_properties(reporting/util.cpp PROPERTIES COMPILE_DEFINITIONS
  "VANTREL_VERSION=\"${PROJECT_VERSION}\";VANTREL_BUILD_NUMBER=\"${VANTREL_BUILD_NUMBER}\"")
