# The ground: logging, the error types and the INI text reader that every floor may use.
list(APPEND VTL_CORE_SOURCES
  util/errors.h util/errors.cpp
  util/logging.h util/logging.cpp
  util/ini_file.h util/ini_file.cpp
  util/off_thread.h
  util/huge_pages.h util/huge_pages.cpp
)
