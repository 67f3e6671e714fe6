list(APPEND VTL_CORE_SOURCES
  util/errors.h util/errors.cpp
  util/json/json.h util/json/json.cpp
)
