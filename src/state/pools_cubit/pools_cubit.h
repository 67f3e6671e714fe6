#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/holder_support/change_request.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/pools_cubit/pools_state.h"

#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class PoolsRepository;
class RepositoryProvider;
class TenantsRepository;

// The pools of the working tenant: loads them, creates, renames and deletes pools, and remembers
// the pool last selected in the grid (the delete acts on it).
//
// From C++: PoolsCubit(pools, tenants), then co_await getDataFromApi() and read PoolsLoaded.pools.
// From QML: PoolsCubit {} finds the repositories in its window's tree; the start... functions
// run an operation, and each change returns its own ChangeRequest, which the dialog that started
// it keeps and waits on (a dialog that is gone, or drops it, is simply not told).
class PoolsCubit : public CubitBase,
                   public Cubit<PoolsCubit, PoolsInitial, PoolsLoading, PoolsLoaded, PoolsError>,
                   public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded pools as {id, name, tenantId}; empty in the other states.
    Q_PROPERTY(QVariantList pools READ poolsForQml NOTIFY stateChanged)
    // While loaded: every pool of the working list, also while a filter shows only a part of it
    // (what the filter sheet offers); else empty.
    Q_PROPERTY(QVariantList workingPools READ workingPoolsForQml NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap selectedPool READ selectedPoolForQml NOTIFY selectedPoolChanged)
    // The user's text of the error while the state is PoolsError.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    // Both are needed.
    struct Repositories {
        PoolsRepository *poolsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return poolsRepository && tenantsRepository; }
    };

    explicit PoolsCubit(QObject *parent = nullptr);
    explicit PoolsCubit(Repositories repositories, QObject *parent = nullptr);
    PoolsCubit(PoolsRepository &poolsRepository, TenantsRepository &tenantsRepository, QObject *parent = nullptr)
        : PoolsCubit(Repositories{&poolsRepository, &tenantsRepository}, parent)
    {
    }

    using ChangeOutcome = holders::ChangeOutcome;

    QCoro::Task<> getDataFromApi();
    QCoro::Task<bool> createPool(QString name);
    QCoro::Task<bool> updatePool(QString name, Pool pool);
    QCoro::Task<> deletePool();
    bool selectPool(const Pool &pool);
    // Narrows the shown list to the pool of {"PoolId": id}, or shows the whole working list again
    // for a map without "PoolId"; the working list itself stays whole, and the next load or change
    // shows all of it. No request is sent.
    Q_INVOKABLE void filterPools(const QVariantMap &filter);

    // The same operations with the failure text, for the views.
    QCoro::Task<ChangeOutcome> create(QString name);
    QCoro::Task<ChangeOutcome> update(QString name, Pool pool);
    QCoro::Task<ChangeOutcome> remove();

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    const Pool &selectedPool() const { return m_selectedPool; }

    QVariantList poolsForQml() const;
    QVariantList workingPoolsForQml() const;
    QVariantMap selectedPoolForQml() const;
    QString errorText() const;

    Q_INVOKABLE void startGetDataFromApi();
    // Each returns a new request for that change, owned by the caller.
    Q_INVOKABLE ChangeRequest *startCreatePool(const QString &name);
    Q_INVOKABLE ChangeRequest *startUpdatePool(const QString &name, const QString &poolId);
    // Selects the pool of that id (of the loaded list), then deletes the selected pool.
    Q_INVOKABLE ChangeRequest *startDeletePool(const QString &poolId);
    // Selects the loaded pool of that id; false when the loaded list has none.
    Q_INVOKABLE bool selectPoolById(const QString &poolId);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void selectedPoolChanged();

private:
    const Pool *loadedPool(const QString &id) const;
    void publishWorkingList();

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
    Pool m_selectedPool;
    // What updatePool and deletePool work on; the loaded state may show a filtered part of it.
    std::vector<Pool> m_working;
};
