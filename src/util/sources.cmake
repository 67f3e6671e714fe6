# The ground: logging and the error types that every floor may use.
list(APPEND VTL_CORE_SOURCES
  util/errors.h util/errors.cpp
  util/logging.h util/logging.cpp
  util/off_thread.h
)
