list(APPEND VTL_CORE_SOURCES
  util/errors.h util/errors.cpp
  util/logging.h util/logging.cpp
  util/json/json.h util/json/json.cpp
  util/vantrel_app.h util/vantrel_app.cpp
  util/network.h util/network.cpp
  util/connectivity.h util/connectivity.cpp
  util/request_config.h util/request_config.cpp
  util/oauth/credentials.h util/oauth/credentials.cpp
  util/oauth/token_client.h util/oauth/token_client.cpp
  util/secret_store.h util/secret_store.cpp
  util/local_storage.h util/local_storage.cpp
  util/api_client.h util/api_client.cpp
  util/api_calls.h util/api_calls.cpp
)
