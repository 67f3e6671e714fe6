# Credentials and the sealed per-user store with its keyring-held key.
list(APPEND VTL_CORE_SOURCES
  auth/credentials.h auth/credentials.cpp
  auth/secret_store.h auth/secret_store.cpp
  auth/local_storage.h auth/local_storage.cpp
)
