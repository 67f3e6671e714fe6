#include "util/api_calls.h"

#include "util/local_storage.h"

ApiCalls::ApiCalls(std::unique_ptr<LocalStorage> localStorage, std::unique_ptr<ApiClient> client)
    : m_localStorage(std::move(localStorage)), m_client(client ? std::move(client) : std::make_unique<ApiClient>())
{
}

ApiCalls::~ApiCalls() = default;
