#pragma once

#include "util/api_client.h"

#include <memory>

class LocalStorage;

// One call per operation of the service. It owns the one ApiClient of the run.
class ApiCalls {
public:
    explicit ApiCalls(std::unique_ptr<LocalStorage> localStorage, std::unique_ptr<ApiClient> client = nullptr);
    ~ApiCalls();

    ApiClient &client() const { return *m_client; }
    LocalStorage &localStorage() const { return *m_localStorage; }

private:
    std::unique_ptr<LocalStorage> m_localStorage;
    std::unique_ptr<ApiClient> m_client;
};
