#include "state/pools_cubit/pools_cubit.h"

#include "reporting/guarded.h"
#include "repositories/pools_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/logging.h"

#include <QPointer>

PoolsCubit::PoolsCubit(QObject *parent) : CubitBase(parent), Cubit(PoolsInitial{}) {}

PoolsCubit::PoolsCubit(PoolsRepository &poolsRepository, TenantsRepository &tenantsRepository,
                       QObject *parent)
    : CubitBase(parent), Cubit(PoolsInitial{}), m_poolsRepository(&poolsRepository),
      m_tenantsRepository(&tenantsRepository)
{
}

void PoolsCubit::componentComplete()
{
    findRepositories();
}

bool PoolsCubit::findRepositories()
{
    if (m_poolsRepository)
        return true;
    if (RepositoryProvider *tree = holders::findRepositories(this)) {
        m_poolsRepository = &tree->pools();
        m_tenantsRepository = &tree->tenants();
    }
    return m_poolsRepository != nullptr;
}

QCoro::Task<> PoolsCubit::getDataFromApi()
{
    QPointer<PoolsCubit> self(this);
    emitState(PoolsLoading{});
    std::exception_ptr error;
    try {
        if (!findRepositories())
            throw std::logic_error("The pools have no repository to load from");
        PoolsRepository &pools = *m_poolsRepository;
        const Tenant tenant = co_await loadWorkingTenant(*m_tenantsRepository);
        if (!self)
            co_return;
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        std::vector<Pool> list = co_await pools.getPools(tenant.id());
        if (!self)
            co_return;
        m_working = list;
        emitState(PoolsLoaded{std::move(list)});
    } catch (...) {
        error = std::current_exception();
    }
    if (error && self)
        emitState(PoolsError{error, QStringLiteral("PoolsCubit.getDataFromApi")});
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
    QPointer<PoolsCubit> self(this);
    const QString tenantId = m_tenant->id();
    const std::exception_ptr error = (co_await attempt(
        m_poolsRepository->postPool(namedRecordBody(name, tenantId), tenantId))).error;
    if (error) {
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (self)
        co_await self->getDataFromApi();
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<bool> PoolsCubit::updatePool(QString name, Pool pool)
{
    const ChangeOutcome outcome = co_await update(std::move(name), std::move(pool));
    co_return outcome.ok;
}

QCoro::Task<PoolsCubit::ChangeOutcome> PoolsCubit::update(QString name, Pool pool)
{
    if (!is<PoolsLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<PoolsCubit> self(this);
    const QString tenantId = m_tenant->id();
    const Pool renamed = pool.copyWith({.id = pool.id(), .name = name, .tenantId = {}});
    const std::exception_ptr error = (co_await attempt(
        m_poolsRepository->putPool(renamed.id(), renamed.toMap(), tenantId))).error;
    if (error) {
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (!self)
        co_return ChangeOutcome{true, QString()};
    // In place, at the pool's position; a list reloaded meanwhile may no longer hold it.
    const auto it = std::find_if(m_working.begin(), m_working.end(),
                                 [&](const Pool &p) { return p.id() == renamed.id(); });
    if (it != m_working.end())
        *it = renamed;
    publishWorkingList();
    logging::developer(QStringLiteral("Successfuly updated pool"));
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<> PoolsCubit::deletePool()
{
    co_await remove();
}

QCoro::Task<PoolsCubit::ChangeOutcome> PoolsCubit::remove()
{
    if (!is<PoolsLoaded>() || !m_tenant || m_selectedPool.id().isEmpty())
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<PoolsCubit> self(this);
    const QString tenantId = m_tenant->id();
    const QString id = m_selectedPool.id();
    const std::exception_ptr error = (co_await attempt(m_poolsRepository->deletePool(id, tenantId))).error;
    if (!self)
        co_return ChangeOutcome{!error, userErrorText(error)};
    if (error) {
        // The list stays; the screen tells why (a pool still in use is refused).
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    const auto it = std::find_if(m_working.begin(), m_working.end(), [&](const Pool &p) { return p.id() == id; });
    if (it != m_working.end())
        m_working.erase(it);
    // The pool is gone: a second delete must not name it again.
    if (m_selectedPool.id() == id) {
        m_selectedPool = Pool();
        emit selectedPoolChanged();
    }
    publishWorkingList();
    co_return ChangeOutcome{true, QString()};
}

bool PoolsCubit::selectPool(const Pool &pool)
{
    if (!(pool == m_selectedPool)) {
        m_selectedPool = pool;
        emit selectedPoolChanged();
    }
    return true;
}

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

const Pool *PoolsCubit::loadedPool(const QString &id) const
{
    for (const Pool &pool : m_working) {
        if (pool.id() == id)
            return &pool;
    }
    return nullptr;
}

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

QString PoolsCubit::errorText() const
{
    const auto *failed = as<PoolsError>();
    return failed ? userErrorText(failed->error) : QString();
}

void PoolsCubit::startGetDataFromApi()
{
    runGuarded(getDataFromApi(), QStringLiteral("PoolsCubit.getDataFromApi"));
}

int PoolsCubit::startCreatePool(const QString &name)
{
    return holders::reportChange(this, ++m_nextTicket, create(name), QStringLiteral("PoolsCubit.createPool"));
}

int PoolsCubit::startUpdatePool(const QString &name, const QString &poolId)
{
    const int ticket = ++m_nextTicket;
    const Pool *pool = loadedPool(poolId);
    if (!pool) {
        holders::finishLater(QPointer<PoolsCubit>(this), ticket, {false, notLoadedErrorText()});
        return ticket;
    }
    return holders::reportChange(this, ticket, update(name, *pool), QStringLiteral("PoolsCubit.updatePool"));
}

int PoolsCubit::startDeletePool(const QString &poolId)
{
    const int ticket = ++m_nextTicket;
    const Pool *pool = loadedPool(poolId);
    if (!pool) {
        holders::finishLater(QPointer<PoolsCubit>(this), ticket, {false, notLoadedErrorText()});
        return ticket;
    }
    selectPool(*pool);
    return holders::reportChange(this, ticket, remove(), QStringLiteral("PoolsCubit.deletePool"));
}

bool PoolsCubit::selectPoolById(const QString &poolId)
{
    const Pool *pool = loadedPool(poolId);
    return pool ? selectPool(*pool) : false;
}
