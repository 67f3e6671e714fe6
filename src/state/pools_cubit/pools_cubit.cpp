/*
 * Loads the working tenant's pools and lets the views create, rename, delete, select and filter
 * them. m_working holds the whole list, while PoolsLoaded holds what is shown, which a filter can
 * make shorter; lookups by id and edits go through m_working, and publishWorkingList shows it in
 * full again. Changes need an earlier load, for the tenant and the PoolsLoaded state. Deleting
 * works on m_selectedPool, so a pool has to be selected first. The functions that give a bool wrap
 * ones that also carry the failure text.
 */
#include "state/pools_cubit/pools_cubit.h"

#include "reporting/guarded.h"
#include "repositories/pools_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/logging.h"

PoolsCubit::PoolsCubit(QObject *parent) : CubitBase(parent), Cubit(PoolsInitial{}) {}

PoolsCubit::PoolsCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(PoolsInitial{}), m_repositories(repositories)
{
}

PoolsCubit::Repositories PoolsCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.poolsRepository = &tree.pools(), .tenantsRepository = &tree.tenants()};
}

void PoolsCubit::componentComplete()
{
    haveRepositories(m_repositories);
}

QCoro::Task<> PoolsCubit::getDataFromApi()
{
    return load<PoolsLoading, PoolsError>("getDataFromApi", [this]() -> QCoro::Task<State> {
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The pools have no repository to load from");
        const Repositories r = m_repositories;
        const Tenant tenant = co_await alive(loadWorkingTenant(*r.tenantsRepository));
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        // m_working is replaced only once the answer is here. After a failed load it still holds
        // the earlier pools, so finding a pool there does not mean that the state is PoolsLoaded.
        std::vector<Pool> list = co_await alive(r.poolsRepository->getPools(tenant.id()));
        m_working = list;
        co_return PoolsLoaded{std::move(list)};
    });
}

QCoro::Task<bool> PoolsCubit::createPool(QString name)
{
    const ChangeOutcome outcome = co_await create(std::move(name));
    co_return outcome.ok;
}

QCoro::Task<PoolsCubit::ChangeOutcome> PoolsCubit::create(QString name)
{
    if (!is<PoolsLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    QCoro::Task<holders::ChangeOutcome> changing =
        changeThenReload(m_repositories.poolsRepository->postPool(namedRecordBody(name, tenantId), tenantId));
    co_return co_await std::move(changing);
}

QCoro::Task<bool> PoolsCubit::updatePool(QString name, Pool pool)
{
    const ChangeOutcome outcome = co_await update(std::move(name), std::move(pool));
    co_return outcome.ok;
}

// The local renamed lives in this coroutine's frame, which the final co_await keeps until the
// change is over, so the callback can hold it by reference.
QCoro::Task<PoolsCubit::ChangeOutcome> PoolsCubit::update(QString name, Pool pool)
{
    if (!is<PoolsLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    const Pool renamed = pool.copyWith({.id = pool.id(), .name = name, .tenantId = {}});
    QCoro::Task<holders::ChangeOutcome> changing = change(
        m_repositories.poolsRepository->putPool(renamed.id(), renamed.toMap(), tenantId), [&](PoolsCubit &holder) {
            // In place, at the pool's position; a list reloaded meanwhile may no longer hold it.
            const auto it = std::find_if(holder.m_working.begin(), holder.m_working.end(),
                                         [&](const Pool &p) { return p.id() == renamed.id(); });
            if (it != holder.m_working.end())
                *it = renamed;
            holder.publishWorkingList();
            logging::developer(QStringLiteral("Successfuly updated pool"));
        });
    co_return co_await std::move(changing);
}

QCoro::Task<> PoolsCubit::deletePool()
{
    co_await remove();
}

QCoro::Task<PoolsCubit::ChangeOutcome> PoolsCubit::remove()
{
    // An empty id counts as no pool selected and is refused like a missing list, before anything
    // is sent.
    if (!is<PoolsLoaded>() || !m_tenant || m_selectedPool.id().isEmpty())
        co_return ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    // A copy of the id, as the selection may change during the request: if p1 is being deleted and
    // the user picks p2 meanwhile, p1 leaves the list and p2 stays selected.
    const QString id = m_selectedPool.id();
    // On failure the list stays; the screen tells why (a pool still in use is refused).
    QCoro::Task<holders::ChangeOutcome> changing =
        change(m_repositories.poolsRepository->deletePool(id, tenantId), [&](PoolsCubit &holder) {
            const auto it = std::find_if(holder.m_working.begin(), holder.m_working.end(),
                                         [&](const Pool &p) { return p.id() == id; });
            if (it != holder.m_working.end())
                holder.m_working.erase(it);
            // The pool is gone: a second delete must not name it again.
            if (holder.m_selectedPool.id() == id) {
                holder.m_selectedPool = Pool();
                emit holder.selectedPoolChanged();
            }
            holder.publishWorkingList();
        });
    co_return co_await std::move(changing);
}

bool PoolsCubit::selectPool(const Pool &pool)
{
    // The signal goes out only when the selection differs; picking the same pool again still
    // returns true.
    if (!(pool == m_selectedPool)) {
        m_selectedPool = pool;
        emit selectedPoolChanged();
    }
    return true;
}

// Each filter starts from m_working, not from the list shown, so filters replace each other
// instead of adding up. With pools p1 and p2, a PoolId of p2 shows p2, a map without PoolId shows
// both, and an id that is not there gives a loaded but empty list.
void PoolsCubit::filterPools(const QVariantMap &filter)
{
    if (!is<PoolsLoaded>())
        return;
    const QVariant wanted = filter.value(QStringLiteral("PoolId"));
    std::vector<Pool> shown;
    for (const Pool &pool : m_working) {
        if (!wanted.isValid() || pool.id() == wanted.toString())
            shown.push_back(pool);
    }
    emitState(PoolsInitial{});
    emitState(PoolsLoaded{std::move(shown)});
}

void PoolsCubit::publishWorkingList()
{
    // The list may equal the one shown: the initial state in between makes the views rebuild.
    emitState(PoolsInitial{});
    emitState(PoolsLoaded{m_working});
}

// Searches m_working, so a pool hidden by the filter is found too. The pointer is valid only until
// that list is assigned or edited, so a caller must copy the pool before that.
const Pool *PoolsCubit::loadedPool(const QString &id) const
{
    for (const Pool &pool : m_working) {
        if (pool.id() == id)
            return &pool;
    }
    return nullptr;
}

// Gives the whole list even while a filter is on, unlike poolsForQml, which gives the pools shown.
QVariantList PoolsCubit::workingPoolsForQml() const
{
    return is<PoolsLoaded>() ? recordMaps(m_working) : QVariantList();
}

QVariantList PoolsCubit::poolsForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<PoolsLoaded>();
        return loaded ? recordMaps(loaded->pools) : QVariantList();
    });
}

QVariantMap PoolsCubit::selectedPoolForQml() const
{
    return recordMap(m_selectedPool);
}

// Speaks only of a failed load; the text of a failed change comes with its ChangeOutcome.
QString PoolsCubit::errorText() const
{
    const auto *failed = as<PoolsError>();
    return failed ? userErrorText(failed->error) : QString();
}

void PoolsCubit::startGetDataFromApi()
{
    runGuarded(getDataFromApi(), source("getDataFromApi"));
}

ChangeRequest *PoolsCubit::startCreatePool(const QString &name)
{
    return holders::track(create(name), source("createPool"));
}

ChangeRequest *PoolsCubit::startUpdatePool(const QString &name, const QString &poolId)
{
    const Pool *pool = loadedPool(poolId);
    if (!pool)
        return holders::answered({false, notLoadedErrorText()});
    return holders::track(update(name, *pool), source("updatePool"));
}

ChangeRequest *PoolsCubit::startDeletePool(const QString &poolId)
{
    const Pool *pool = loadedPool(poolId);
    if (!pool)
        return holders::answered({false, notLoadedErrorText()});
    // Must come before remove, which takes no id and reads m_selectedPool. The selection therefore
    // moves to this pool even when the service then refuses the delete.
    selectPool(*pool);
    return holders::track(remove(), source("deletePool"));
}

bool PoolsCubit::selectPoolById(const QString &poolId)
{
    const Pool *pool = loadedPool(poolId);
    return pool ? selectPool(*pool) : false;
}
