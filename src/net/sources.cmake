# The request layer: request description, HTTP plumbing, reachability, token requests, the
# gateway, the service operations and the filter query text.
list(APPEND VTL_CORE_SOURCES
  net/service_config.h
  net/network.h net/network.cpp
  net/connectivity.h net/connectivity.cpp
  net/request_config.h net/request_config.cpp
  net/token_client.h net/token_client.cpp
  net/api_client.h net/api_client.cpp
  net/api_calls.h net/api_calls.cpp
  net/filters.h net/filters.cpp
)
