/*
 * Loads the tenants with their trees of units, publishes them as a hierarchy with a selection, and
 * sends changes to the service. A load builds the whole map, an index of units by id and a node
 * count, and stores them together once all answers have been converted. Selection and search
 * republish from this data without a request, while a change is sent first and then followed by a
 * full reload. The start methods and the ById methods serve callers that hold ids and cannot
 * await. Since the holder can be destroyed or a newer load can begin during an await, the
 * coroutines check for this before they touch members again.
 */
#include "state/hierarchy_cubit/hierarchy_cubit.h"

#include "json/json.h"
#include "net/request_config.h"
#include "reporting/guarded.h"
#include "repositories/org_units_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/holder_support/working_tenant.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>
#include <QVariantList>

#include <functional>

namespace {

// The failure's text for a console line: never a body or a token.
QString logText(std::exception_ptr error)
{
    // Rethrowing is the way to get at the type behind an exception_ptr. A thrown value that
    // matches neither of the typed handlers ends in the fixed text below.
    try {
        std::rethrow_exception(error);
    } catch (const VantrelError &) {
        return userErrorText(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// A unit and its sub-units as nodes. A unit without a name gets an empty label rather than
// failing the load. The node's unit is kept without its sub-units: the nodes below it hold them.
NodeItem::Ptr wrapUnit(const OrgUnit &unit, QHash<QString, NodeItem::Ptr> &index, int &count)
{
    // Counts the unit itself and then descends, so a unit with two sub-units, one of which has one
    // of its own, adds 4 to the count and four ids to the index.
    OrgUnit::Changes bare;
    bare.children = std::vector<OrgUnit>{};
    NodeItem::Ptr node = NodeItem::create(unit.copyWith(bare), unit.id(), unit.name().value_or(QString()));
    index.insert(unit.id(), node);
    ++count;
    for (const OrgUnit &sub : unit.children())
        node->addChild(wrapUnit(sub, index, count));
    return node;
}

// Null for a missing node and for a tenant's node. The pointer leads into the node's own value, so
// the node must outlive its use.
const OrgUnit *unitOf(const NodeItem::Ptr &node)
{
    return node ? std::get_if<OrgUnit>(&node->value()) : nullptr;
}

} // namespace

HierarchyCubit::HierarchyCubit(QObject *parent)
    : CubitBase(parent), Cubit(HierarchyInitial{}), m_treeModel(new HierarchyTreeModel(this))
{
}

HierarchyCubit::HierarchyCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(HierarchyInitial{}), m_repositories(repositories),
      m_treeModel(new HierarchyTreeModel(this))
{
}

HierarchyCubit::Repositories HierarchyCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.orgUnitsRepository = &tree.orgUnits(), .tenantsRepository = &tree.tenants()};
}

void HierarchyCubit::componentComplete()
{
    // The result can be ignored here, because the load and the change requests check the
    // repositories again before using them.
    haveRepositories(m_repositories);
}

// Hides the base's emitState, so calls within this class come through here. Loading and error
// states leave the model's rows as they were.
void HierarchyCubit::emitState(State next)
{
    // The rows follow before the views hear of the new state.
    if (const auto *loaded = std::get_if<HierarchyLoaded>(&next))
        m_treeModel->setHierarchy(loaded->hierarchy);
    Cubit::emitState(std::move(next));
}

// The count is that of the last full load, so a search result with three hits still reports the
// size of the whole tree.
void HierarchyCubit::publishLoaded(HierarchyMapPtr map, NodeItem::Ptr selectedNode, NodeItem::Ptr selectedTenant)
{
    emitState(HierarchyLoaded{std::move(map), std::move(selectedNode), std::move(selectedTenant), m_numberOfNodes});
}

QCoro::Task<> HierarchyCubit::getDataFromApi()
{
    // Makes the newest load win: if load 1 is waiting when load 2 starts, the member becomes 2,
    // and load 1 finds its own 1 outdated on resuming and ends without publishing.
    const int generation = ++m_loadGeneration;
    emitState(HierarchyLoading{});
    // Turns null when the holder is destroyed during an await; the coroutine's own frame lives on
    // and must not use the members then.
    QPointer<HierarchyCubit> self(this);
    try {
        // Thrown inside the try, so missing repositories end in the error state like a failed
        // request.
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The hierarchy has no repositories");
        std::vector<Tenant> tenants = co_await m_repositories.tenantsRepository->loadTenants();
        // The pointer is tested first, as reading m_loadGeneration would already touch a destroyed
        // holder.
        if (!self || generation != m_loadGeneration)
            co_return;
        m_tenants = tenants;

        // Every tree request is on its way before the first answer is awaited.
        std::vector<QCoro::Task<std::vector<OrgUnit>>> requests;
        requests.reserve(tenants.size());
        for (const Tenant &tenant : tenants)
            requests.push_back(m_repositories.orgUnitsRepository->getOrgUnitsTree(tenant.id()));
        std::vector<std::vector<OrgUnit>> answers;
        answers.reserve(requests.size());
        // Answers are collected in the order of the tenants, whichever arrives first. One failed
        // request fails the whole load.
        for (auto &request : requests) {
            answers.push_back(co_await std::move(request));
            if (!self)
                co_return;
        }
        if (generation != m_loadGeneration)
            co_return;

        auto map = std::make_shared<HierarchyMap>();
        // A tenant gets its branch before the answers are looked at, so one without units still
        // appears, and the branches keep the order of the tenant list.
        for (const Tenant &tenant : tenants)
            map->push_back({NodeItem::create(tenant, tenant.id(), tenant.name().value_or(QString())), {}});
        if (map->empty())
            throw NoWorkingTenant();

        // Index and count are built in locals: if a later answer throws, m_hierarchy, m_units and
        // m_numberOfNodes still describe the previous load together.
        QHash<QString, NodeItem::Ptr> index;
        int count = 0;
        for (const std::vector<OrgUnit> &answer : answers) {
            if (answer.empty())
                continue;
            // The branch is found by the tenant id of the answer's first unit, not by position. An
            // empty answer names no tenant, which is why it is skipped above.
            const QString &tenantId = answer.front().tenantId();
            auto branch = std::find_if(map->begin(), map->end(),
                                       [&](const HierarchyBranch &b) { return b.tenant->id() == tenantId; });
            if (branch == map->end())
                throw FormatError(QStringLiteral("The tree names a tenant that is not listed"));
            for (const OrgUnit &unit : answer)
                branch->units.push_back(wrapUnit(unit, index, count));
        }

        m_hierarchy = map;
        m_units = std::move(index);
        m_numberOfNodes = count;
        // Taken out before the call, because the map is moved away in the same argument list. A
        // fresh load therefore starts with the first tenant selected and no unit.
        NodeItem::Ptr first = map->front().tenant;
        publishLoaded(std::move(map), nullptr, std::move(first));
    } catch (...) {
        // The failure of an outdated load is dropped, so it cannot replace the state of the newer
        // one with an error.
        if (!self || generation != m_loadGeneration)
            co_return;
        const std::exception_ptr error = std::current_exception();
        logging::console(QStringLiteral("error ") + logText(error));
        emitState(HierarchyError{error, userErrorText(error), QString()});
    }
}

// Searches the last full load rather than the published map, so a tenant that a search has
// filtered out is still found.
NodeItem::Ptr HierarchyCubit::tenantNode(const QString &id) const
{
    if (!m_hierarchy)
        return nullptr;
    for (const HierarchyBranch &branch : *m_hierarchy) {
        if (branch.tenant->id() == id)
            return branch.tenant;
    }
    return nullptr;
}

// Does nothing outside the loaded state or when the node is not a unit. The unit's tenant becomes
// the selected tenant along with it.
void HierarchyCubit::selectNodeItem(const NodeItem::Ptr &node)
{
    const auto *loaded = as<HierarchyLoaded>();
    const OrgUnit *unit = unitOf(node);
    if (!loaded || !unit)
        return;
    // A copy is needed: the pointer leads into the current state, which the loading state replaces
    // on the next line. Republishing the copied map keeps a filtered search result on screen.
    HierarchyLoaded next = *loaded;
    emitState(HierarchyLoading{});
    publishLoaded(next.hierarchy, node, tenantNode(unit->tenantId()));
}

// Selecting a tenant clears the selected unit, so details() then describes the tenant.
void HierarchyCubit::selectTenantItem(const NodeItem::Ptr &tenant)
{
    const auto *loaded = as<HierarchyLoaded>();
    if (!loaded || !tenant || !tenant->isTenant())
        return;
    HierarchyLoaded next = *loaded;
    emitState(HierarchyLoading{});
    publishLoaded(next.hierarchy, nullptr, tenant);
}

void HierarchyCubit::goToRoot()
{
    if (const auto *loaded = as<HierarchyLoaded>()) {
        // Holds the map on its own before publishing replaces the state it was read from. The map
        // itself is unchanged; the selection of both unit and tenant is cleared.
        HierarchyMapPtr map = loaded->hierarchy;
        publishLoaded(std::move(map), nullptr, nullptr);
    }
}

// Depth first, the node before its children, so the hit is the first match from the top down. The
// comparison is case-sensitive and matches parts of a name, and an empty text matches any node.
NodeItem::Ptr HierarchyCubit::getNodeWithName(const NodeItem::Ptr &node, const QString &text)
{
    if (!node)
        return nullptr;
    if (node->name().value_or(QString()).contains(text))
        return node;
    if (const auto &children = node->children()) {
        for (const NodeItem::Ptr &child : *children) {
            if (NodeItem::Ptr hit = getNodeWithName(child, text))
                return hit;
        }
    }
    return nullptr;
}

// Stops descending at a match, since the node brings its whole subtree with it. For "Depot", a
// unit "Depot" with a sub-unit "Depot North" gives one hit, and the sub-unit is shown below it
// instead of a second time.
void HierarchyCubit::getNodesWithName(const NodeItem::Ptr &node, const QString &text,
                                      std::vector<NodeItem::Ptr> &hits)
{
    if (!node)
        return;
    if (node->name().value_or(QString()).contains(text)) {
        hits.push_back(node);
        return;
    }
    if (const auto &children = node->children()) {
        for (const NodeItem::Ptr &child : *children)
            getNodesWithName(child, text, hits);
    }
}

// An empty text matches each top-level unit and so restores the full tree, except for tenants
// without units. m_hierarchy is only read here, so the next search starts from the full load
// again.
QCoro::Task<> HierarchyCubit::searchItems(QString text)
{
    if (!is<HierarchyLoaded>())
        co_return;
    emitState(HierarchyLoading{});
    // Always over the whole last load, every tenant: a corrected typo finds what it should.
    auto result = std::make_shared<HierarchyMap>();
    if (m_hierarchy) {
        for (const HierarchyBranch &branch : *m_hierarchy) {
            HierarchyBranch hits{branch.tenant, {}};
            // Every match, not only the first of each top-level unit: a search must not hide
            // a unit that has the name.
            for (const NodeItem::Ptr &top : branch.units)
                getNodesWithName(top, text, hits.units);
            // Tenants without a hit are left out, so the published map can be empty, unlike that
            // of a load.
            if (!hits.units.empty())
                result->push_back(std::move(hits));
        }
    }
    publishLoaded(std::move(result), nullptr, nullptr);
}

// Stores the reason for startChange to pick up and returns false, so a caller can refuse and
// finish in one statement.
bool HierarchyCubit::refuse(const QString &why)
{
    m_lastChangeError = why;
    return false;
}

bool HierarchyCubit::failChange(std::exception_ptr error, bool print)
{
    if (print)
        logging::console(logText(error));
    return refuse(userErrorText(error));
}

// The result tells whether the change was accepted, not whether the reload worked: a failing
// reload publishes its own error state, and this still returns true.
QCoro::Task<bool> HierarchyCubit::changeThenReload(std::function<QCoro::Task<>()> send, bool printFailure,
                                                   bool showLoading)
{
    QPointer<HierarchyCubit> self(this);
    try {
        // Called inside the try, so an exception thrown while the request body is being built is
        // handled like a refusal by the service.
        QCoro::Task<> sent = send();
        co_await std::move(sent);
    } catch (...) {
        // The tree stays: a change the service refuses (a unit that still holds persons, a move
        // below its own descendant) is told next to the tree rather than losing the whole screen.
        if (!self)
            co_return false;
        co_return failChange(std::current_exception(), printFailure);
    }
    // The service has accepted the change, so the answer is true even though there is no holder
    // left to reload.
    if (!self)
        co_return true;
    if (showLoading)
        emitState(HierarchyLoading{});
    co_await getDataFromApi();
    co_return true;
}

// The requests below are plain functions that return the repository's task (no coroutine
// lambdas), kept in a local before the co_await: GCC 12 mishandles temporaries across it.

QCoro::Task<bool> HierarchyCubit::createOrgUnit(QString name, std::optional<QString> parentId, QString tenantId)
{
    if (!is<HierarchyLoaded>() || !haveRepositories(m_repositories))
        co_return refuse(QStringLiteral("The hierarchy is not loaded yet."));
    // Captures copies and the repository pointer instead of this, so sending does not depend on
    // the holder's members.
    auto send = [repository = m_repositories.orgUnitsRepository, name, parentId, tenantId] {
        const OrgUnit unit(OrgUnit::kNewId, name, tenantId, parentId);
        json::Object body = unit.toMap();
        logging::console(QStringLiteral("request body ") + json::displayText(body));
        return repository->postOrgUnit(std::move(body), tenantId);
    };
    const bool done = co_await changeThenReload(send, true, true);
    co_return done;
}

QCoro::Task<bool> HierarchyCubit::updateNodeItemName(QString name, NodeItem::Ptr node, QString tenantId)
{
    if (!is<HierarchyLoaded>() || !node || !haveRepositories(m_repositories))
        co_return refuse(QStringLiteral("The hierarchy is not loaded yet."));
    // Capturing the node keeps it alive, and with it the unit or tenant that the request is built
    // from, even if a reload replaces the tree meanwhile.
    auto send = [units = m_repositories.orgUnitsRepository, tenants = m_repositories.tenantsRepository, name, node,
                 tenantId] {
        if (const OrgUnit *unit = unitOf(node)) {
            OrgUnit::Changes changes;
            changes.name = name;
            // The node's unit was stored without its sub-units, so the body describes this one
            // unit and not the tree below it.
            json::Object body = unit->copyWith(changes).toMap();
            body.insert(QStringLiteral("Id"), unit->id());
            logging::console(QStringLiteral("[Updating Org Unit Name]"));
            return units->putOrgUnit(unit->id(), std::move(body), tenantId);
        }
        // A node that does not hold a unit is taken to hold a tenant; std::get throws otherwise,
        // and changeThenReload turns that into a failed change.
        const Tenant &tenant = std::get<Tenant>(node->value());
        Tenant::Changes changes;
        changes.name = name;
        logging::console(QStringLiteral("[Updating Tenant Name]"));
        return tenants->putTenant(tenant.copyWith(changes).toMap(), tenantId);
    };
    const bool done = co_await changeThenReload(send, true, false);
    co_return done;
}

// The checks here need no request: both nodes must be units, different ones, and of the same
// tenant. A move below a descendant is not caught here and is left to the service to refuse.
QCoro::Task<bool> HierarchyCubit::updateChildNode(NodeItem::Ptr dragged, NodeItem::Ptr target, QString tenantId)
{
    if (!is<HierarchyLoaded>() || !haveRepositories(m_repositories))
        co_return refuse(QStringLiteral("The hierarchy is not loaded yet."));
    const OrgUnit *moved = unitOf(dragged);
    const OrgUnit *parent = unitOf(target);
    if (!moved || !parent)
        co_return refuse(QStringLiteral("Only a unit can be moved, and only below another unit."));
    if (moved->id() == parent->id())
        co_return refuse(QStringLiteral("A unit cannot be moved below itself."));
    // All three must agree: with both units in tenant A but tenantId B, the move is refused, as
    // the request would be sent for the wrong tenant.
    if (moved->tenantId() != parent->tenantId() || parent->tenantId() != tenantId)
        co_return refuse(QStringLiteral("A unit can only be moved within its own tenant."));
    auto send = [repository = m_repositories.orgUnitsRepository, unit = *moved, parent = *parent, tenantId] {
        // Built anew with the target as parent and no children, so the move sends the unit alone;
        // its name and id stay as they were.
        const OrgUnit movedUnit(unit.id(), unit.name(), tenantId, parent.id(), {}, std::make_shared<const OrgUnit>(parent));
        json::Object body = movedUnit.toMap();
        body.insert(QStringLiteral("Id"), unit.id());
        return repository->putOrgUnit(unit.id(), std::move(body), tenantId);
    };
    const bool done = co_await changeThenReload(send, true, false);
    co_return done;
}

QCoro::Task<bool> HierarchyCubit::deleteOrgUnit(QString id, QString tenantId)
{
    if (!is<HierarchyLoaded>() || !haveRepositories(m_repositories))
        co_return refuse(QStringLiteral("The hierarchy is not loaded yet."));
    auto send = [repository = m_repositories.orgUnitsRepository, id, tenantId] {
        return repository->deleteOrgUnit(id, tenantId);
    };
    // Unlike the other changes, a failed deletion is not printed to the console; its reason is
    // still kept for the caller.
    const bool done = co_await changeThenReload(send, false, false);
    co_return done;
}

QString HierarchyCubit::errorText() const
{
    const auto *error = as<HierarchyError>();
    return error ? error->message : QString();
}

bool HierarchyCubit::hasSelectedNode() const
{
    const auto *loaded = as<HierarchyLoaded>();
    return loaded && loaded->selectedNode;
}

QString HierarchyCubit::selectedNodeId() const
{
    const auto *loaded = as<HierarchyLoaded>();
    return loaded && loaded->selectedNode ? loaded->selectedNode->id().value_or(QString()) : QString();
}

bool HierarchyCubit::hasSelectedTenant() const
{
    const auto *loaded = as<HierarchyLoaded>();
    return loaded && loaded->selectedTenant;
}

QString HierarchyCubit::selectedTenantId() const
{
    const auto *loaded = as<HierarchyLoaded>();
    return loaded && loaded->selectedTenant ? loaded->selectedTenant->id().value_or(QString()) : QString();
}

int HierarchyCubit::numberOfNodes() const
{
    const auto *loaded = as<HierarchyLoaded>();
    return loaded ? loaded->numberOfNodes : 0;
}

// Describes the selected unit, or else the selected tenant; the map is empty when neither is
// selected or nothing is loaded.
QVariantMap HierarchyCubit::details() const
{
    const auto *loaded = as<HierarchyLoaded>();
    if (!loaded)
        return {};
    const NodeItem::Ptr item = loaded->selectedNode ? loaded->selectedNode : loaded->selectedTenant;
    if (!item)
        return {};
    QStringList children;
    QString tenantId;
    if (const OrgUnit *unit = unitOf(item)) {
        tenantId = unit->tenantId();
        // The names come from the node's children, as wrapUnit emptied the list in the unit
        // itself.
        if (const auto &nodes = item->children()) {
            for (const NodeItem::Ptr &child : *nodes)
                children.append(child->name().value_or(QString()));
        }
    } else {
        tenantId = item->id().value_or(QString());
        // Read from the last full load, so a tenant's list is not shortened by a search. It holds
        // the top-level units, not the ones below them.
        if (m_hierarchy) {
            for (const HierarchyBranch &branch : *m_hierarchy) {
                if (branch.tenant->id() != tenantId)
                    continue;
                for (const NodeItem::Ptr &unit : branch.units)
                    children.append(unit->name().value_or(QString()));
                break;
            }
        }
    }
    const NodeItem::Ptr tenant = tenantNode(tenantId);
    return {
        {QStringLiteral("kind"), item->isTenant() ? QStringLiteral("tenant") : QStringLiteral("unit")},
        {QStringLiteral("id"), item->id().value_or(QString())},
        {QStringLiteral("name"), item->name().value_or(QString())},
        {QStringLiteral("tenantId"), tenantId},
        {QStringLiteral("tenantName"), tenant ? tenant->name().value_or(QString()) : QString()},
        {QStringLiteral("children"), children},
    };
}

void HierarchyCubit::startGetDataFromApi()
{
    runGuarded(getDataFromApi());
}

void HierarchyCubit::startSearchItems(const QString &text)
{
    runGuarded(searchItems(text));
}

// The index covers the last full load, so a unit that the current search does not show can be
// selected too. An unknown id gives a null node and false.
bool HierarchyCubit::selectNodeItemById(const QString &id)
{
    NodeItem::Ptr node = m_units.value(id);
    if (!node || !is<HierarchyLoaded>())
        return false;
    selectNodeItem(node);
    return true;
}

bool HierarchyCubit::selectTenantItemById(const QString &id)
{
    NodeItem::Ptr tenant = tenantNode(id);
    if (!tenant || !is<HierarchyLoaded>())
        return false;
    selectTenantItem(tenant);
    return true;
}

ChangeRequest *HierarchyCubit::startChange(QCoro::Task<bool> change)
{
    // The holder and the task are parameters, not captures: a coroutine's frame keeps its
    // parameters, whereas captures would vanish with the lambda when startChange returns.
    auto outcome = [](QPointer<HierarchyCubit> self, QCoro::Task<bool> change) -> QCoro::Task<holders::ChangeOutcome> {
        const bool ok = co_await std::move(change);
        // The stored reason is read only after a failure and while the holder exists; otherwise
        // the outcome carries an empty text.
        holders::ChangeOutcome result{ok, !ok && self ? self->m_lastChangeError : QString()};
        co_return result;
    };
    return holders::track(outcome(QPointer<HierarchyCubit>(this), std::move(change)), QStringLiteral("HierarchyCubit"));
}

// An empty parentId stands for no parent, since a QString from the view cannot express a missing
// value: "" creates the unit directly below the tenant.
ChangeRequest *HierarchyCubit::startCreateOrgUnit(const QString &name, const QString &parentId, const QString &tenantId)
{
    return startChange(createOrgUnit(name, parentId.isEmpty() ? std::nullopt : std::optional<QString>(parentId),
                                     tenantId));
}

ChangeRequest *HierarchyCubit::startUpdateNodeItemName(const QString &name, const QString &nodeId,
                                                       const QString &tenantId)
{
    // The id may belong to a unit or a tenant, and units are tried first. If neither has it, the
    // null node is passed on, and updateNodeItemName refuses it with a reason.
    NodeItem::Ptr node = m_units.value(nodeId);
    if (!node)
        node = tenantNode(nodeId);
    return startChange(updateNodeItemName(name, node, tenantId));
}

// An unknown id becomes a null node, which updateChildNode refuses like a tenant's node, so the
// caller still gets a request with a reason.
ChangeRequest *HierarchyCubit::startUpdateChildNode(const QString &draggedId, const QString &targetId,
                                                    const QString &tenantId)
{
    return startChange(updateChildNode(m_units.value(draggedId), m_units.value(targetId), tenantId));
}

// The id goes to the service without a lookup in m_units, so an unknown one is answered by the
// service.
ChangeRequest *HierarchyCubit::startDeleteOrgUnit(const QString &id, const QString &tenantId)
{
    return startChange(deleteOrgUnit(id, tenantId));
}
