# Each repository adds its own files here, relative to src/.
list(APPEND VTL_CORE_SOURCES
  repositories/accounts_repository.h repositories/accounts_repository.cpp
)
