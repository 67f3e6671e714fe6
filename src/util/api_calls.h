#pragma once

#include "util/api_client.h"

#include <QCoro/QCoroTask>

#include <memory>

class LocalStorage;

// One call per operation of the service. Each describes its request as a Config, hands it to the
// one ApiClient of the run and makes records of the answer.
class ApiCalls {
public:
    explicit ApiCalls(std::unique_ptr<LocalStorage> localStorage, std::unique_ptr<ApiClient> client = nullptr);
    ~ApiCalls();

    ApiClient &client() const { return *m_client; }
    LocalStorage &localStorage() const { return *m_localStorage; }

    // Base URLs, read at each call.
    static QString server();
    static QString server2();

    // An id or other value placed into a URL path, encoded as one path segment: "../Tenants" or
    // "a/b" cannot change which resource is addressed.
    static QString pathSegment(const QString &value);

    // ---- core and identity
    QCoro::Task<QString> getCurrentAccount();
    QCoro::Task<> postAccount(json::Object map);

private:
    // A write's answer is not used; the gateway has already failed every answer outside 2xx.
    static void processNullResponse(const ApiResult &) {}

    std::unique_ptr<LocalStorage> m_localStorage;
    std::unique_ptr<ApiClient> m_client;
};
