// The sandbox for the hierarchy view tests: import VantrelTest, then HierarchySandbox.reset(seed)
// before a test; state holders made in QML find a dependency tree over the run's ApiCalls, signed
// in as the demo user. journal(method, pathPart) gives the core requests the sandbox received.
#include "sandbox.h"
#include "test_support.h"

#include "app/vantrel_app.h"
#include "auth/local_storage.h"
#include "net/api_calls.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"

#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace {

std::unique_ptr<RepositoryProvider> g_repositories;

class HierarchySandbox : public QObject {
    Q_OBJECT
public:
    // Starts the sandbox the first time; then new seed data, a fresh sign-in, no faults, an empty
    // journal. The tenant ids are those of the service's list, in its order.
    Q_INVOKABLE QStringList reset(const QString &seed)
    {
        if (!m_sandbox) {
            m_sandbox = std::make_unique<vtl::test::Sandbox>();
            VantrelApp::setSettings(m_sandbox->clientSettings());
            LocalStorage::setStoreFile(m_storeDir.filePath(QStringLiteral("store.ini")));
            VantrelApp::configureCore();
            g_repositories = std::make_unique<RepositoryProvider>(*VantrelApp::api(), *VantrelApp::localStorage());
            holders::setRepositoryFinder([](const QObject *) { return g_repositories.get(); });
        }
        m_sandbox->reset(seed);
        vtl::test::run(VantrelApp::localStorage()->setCredentials(m_sandbox->issueCredentials()));
        QStringList ids;
        for (const Tenant &tenant : vtl::test::run(g_repositories->tenants().getTenants()))
            ids << tenant.id();
        m_sandbox->clearJournal();
        return ids;
    }

    Q_INVOKABLE void clearJournal() { m_sandbox->clearJournal(); }

    // [{method, target, tenant, body}] of the core requests whose target contains pathPart.
    Q_INVOKABLE QVariantList journal(const QString &method, const QString &pathPart)
    {
        QVariantList out;
        for (const vtl::test::JournalEntry &e : m_sandbox->journal(QStringLiteral("core"))) {
            if (e.method != method || !e.target.contains(pathPart))
                continue;
            out.append(QVariantMap{{QStringLiteral("method"), e.method},
                                   {QStringLiteral("target"), e.target},
                                   {QStringLiteral("tenant"), e.header(QStringLiteral("x-tenant"))},
                                   {QStringLiteral("body"), QString::fromUtf8(e.body)}});
        }
        return out;
    }

    // A fault of the core listener: {method, path, status[, delay_ms]}.
    Q_INVOKABLE void addFault(const QVariantMap &fault)
    {
        json::Object object{{QStringLiteral("listener"), QStringLiteral("core")}};
        for (auto it = fault.begin(); it != fault.end(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                object.insert(it.key(), it.value().toString());
            else
                object.insert(it.key(), it.value().toInt());
        }
        m_sandbox->addFault(object);
    }

private:
    std::unique_ptr<vtl::test::Sandbox> m_sandbox;
    QTemporaryDir m_storeDir;
};

void registerHierarchySandbox()
{
    qmlRegisterSingletonType<HierarchySandbox>("VantrelTest", 1, 0, "HierarchySandbox",
                                               [](QQmlEngine *, QJSEngine *) -> QObject * { return new HierarchySandbox; });
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerHierarchySandbox)

#include "hierarchy_sandbox.moc"
