#include "repositories/tenants_repository.h"

#include "auth/local_storage.h"

#include <QPromise>

#include <QCoro/QCoroFuture>

#include <exception>

namespace {

// Sends the request and hands its answer, or what it failed with, to the sharers. It touches no
// repository after its first suspension: the repository may be gone when the answer comes.
QCoro::Task<std::vector<Tenant>> lookUp(ApiCalls &api, std::shared_ptr<QPromise<std::vector<Tenant>>> promise)
{
    try {
        std::vector<Tenant> tenants = co_await api.loadTenants();
        promise->addResult(tenants);
        promise->finish();
        co_return tenants;
    } catch (...) {
        promise->setException(std::current_exception());
        promise->finish();
        throw;
    }
}

// A lookup that another one answers.
QCoro::Task<std::vector<Tenant>> shareAnswer(QFuture<std::vector<Tenant>> answer)
{
    std::vector<Tenant> tenants = co_await answer;
    co_return tenants;
}

} // namespace

// Each sign-in, sign-out and refresh stores new credentials under a new generation: a lookup
// asked under one is never answered with the tenants of another.
quint64 TenantsRepository::signInNow() const
{
    return m_api.localStorage().credentialsGeneration();
}

QCoro::Task<std::vector<Tenant>> TenantsRepository::loadTenants()
{
    const quint64 signIn = signInNow();
    if (m_lookup && m_lookup->signIn == signIn && !m_lookup->answer.isFinished())
        return shareAnswer(m_lookup->answer);
    auto promise = std::make_shared<QPromise<std::vector<Tenant>>>();
    promise->start();
    m_lookup = Lookup{signIn, promise->future()};
    return lookUp(m_api, std::move(promise));
}
