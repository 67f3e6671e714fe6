#pragma once

#include "sandbox.h"

#include "auth/credentials.h"
#include "net/connectivity.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ApiCalls;
class LocalStorage;
class RepositoryProvider;

namespace vtl::test {

// The network cannot be switched off under a test, so reachability is the one part given here.
class FixedConnectivity final : public Connectivity {
public:
    FixedConnectivity() = default;
    explicit FixedConnectivity(ConnectivityResult answer) : answer(answer) {}

    ConnectivityResult answer = ConnectivityResult::connected;
    QCoro::Task<ConnectivityResult> checkConnectivity() override { co_return answer; }
};

// The request stack of the app over a sandbox of its own: the client set up for that sandbox, a
// store file in a temporary folder, the API calls (reachability always connected) and the
// repositories over them.
class ServiceStack {
public:
    explicit ServiceStack(const QStringList &sandboxArguments = {});
    ~ServiceStack();
    ServiceStack(const ServiceStack &) = delete;
    ServiceStack &operator=(const ServiceStack &) = delete;

    Sandbox &sandbox() { return m_sandbox; }
    ApiCalls &api() { return *m_api; }
    LocalStorage &storage() const; // the one the API calls own
    RepositoryProvider &repos() { return *m_repos; }

    // Stores a fresh user token pair, as a sign-in would, and returns it.
    oauth::Credentials signIn();

private:
    Sandbox m_sandbox;
    QTemporaryDir m_storeDir;
    std::unique_ptr<ApiCalls> m_api;
    std::unique_ptr<RepositoryProvider> m_repos;
};

} // namespace vtl::test
