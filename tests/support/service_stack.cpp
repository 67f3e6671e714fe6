/*
 * Points the app's process-wide settings at a sandbox and then builds one chain over it: a store,
 * an API client, the API calls and the repositories. The settings go in before serviceConfig() and
 * clientId() are read. signIn() writes credentials issued by the sandbox into that same store.
 */
#include "service_stack.h"

#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "net/api_client.h"
#include "repositories/repository_provider.h"

namespace vtl::test {

ServiceStack::ServiceStack(const QStringList &sandboxArguments) : m_sandbox(sandboxArguments)
{
    VantrelApp::setSettings(m_sandbox.clientSettings());
    VantrelApp::configureCore();
    LocalStorage::setStoreFile(m_storeDir.filePath(QStringLiteral("store.ini")));
    auto storage = std::make_unique<LocalStorage>();
    // Taken before the move, which leaves `storage` null: the client and the repositories need
    // this same object, which the API calls own from then on.
    LocalStorage *store = storage.get();
    m_api = std::make_unique<ApiCalls>(
        VantrelApp::serviceConfig(), std::move(storage),
        std::make_unique<ApiClient>(std::make_unique<FixedConnectivity>(), store, VantrelApp::clientId()));
    m_repos = std::make_unique<RepositoryProvider>(*m_api, *store);
}

// Defaulted here because the header only forward-declares the types its unique_ptr members delete.
ServiceStack::~ServiceStack() = default;

LocalStorage &ServiceStack::storage() const
{
    return m_api->localStorage();
}

oauth::Credentials ServiceStack::signIn()
{
    const oauth::Credentials credentials = m_sandbox.issueCredentials();
    run(storage().setCredentials(credentials));
    return credentials;
}

} // namespace vtl::test
