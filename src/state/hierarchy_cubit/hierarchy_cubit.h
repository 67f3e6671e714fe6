#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/holder_support/change_request.h"
#include "state/hierarchy_cubit/hierarchy_state.h"
#include "state/hierarchy_cubit/hierarchy_tree_model.h"

#include <QHash>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class OrgUnitsRepository;
class RepositoryProvider;
class TenantsRepository;

// The organisation hierarchy of every tenant the service lists for the user: loads each tenant's
// tree of units, keeps the selected tenant and unit, searches unit names, and creates, renames,
// moves and deletes units and renames tenants. Each request carries, as "x-tenant", the tenant of
// the unit or tenant concerned; every successful change reloads the whole hierarchy.
//
// From C++: HierarchyCubit(orgUnits, tenants), then co_await getDataFromApi() and read
// HierarchyLoaded. From QML: HierarchyCubit {} finds the repositories in its window's tree; the
// start... functions run an operation, and each change returns its own ChangeRequest, which the
// dialog or screen that started it keeps and waits on.
class HierarchyCubit
    : public CubitBase,
      public Cubit<HierarchyCubit, HierarchyInitial, HierarchyLoading, HierarchyLoaded, HierarchyError>,
      public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The user's text of the error while the state is HierarchyError.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // The rows of the shown map: the last load or the last search.
    Q_PROPERTY(HierarchyTreeModel *treeModel READ treeModel CONSTANT)
    Q_PROPERTY(bool hasSelectedNode READ hasSelectedNode NOTIFY stateChanged)
    Q_PROPERTY(QString selectedNodeId READ selectedNodeId NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelectedTenant READ hasSelectedTenant NOTIFY stateChanged)
    Q_PROPERTY(QString selectedTenantId READ selectedTenantId NOTIFY stateChanged)
    // What the details panel shows: {kind: "tenant"|"unit", id, name, tenantId, tenantName,
    // children: [names]}; empty while nothing is selected.
    Q_PROPERTY(QVariantMap details READ details NOTIFY stateChanged)
    Q_PROPERTY(int numberOfNodes READ numberOfNodes NOTIFY stateChanged)

public:
    // Both are needed.
    struct Repositories {
        OrgUnitsRepository *orgUnitsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return orgUnitsRepository && tenantsRepository; }
    };

    explicit HierarchyCubit(QObject *parent = nullptr);
    explicit HierarchyCubit(Repositories repositories, QObject *parent = nullptr);
    HierarchyCubit(OrgUnitsRepository &orgUnitsRepository, TenantsRepository &tenantsRepository,
                   QObject *parent = nullptr)
        : HierarchyCubit(Repositories{&orgUnitsRepository, &tenantsRepository}, parent)
    {
    }

    QCoro::Task<> getDataFromApi();
    void selectNodeItem(const NodeItem::Ptr &node);
    void selectTenantItem(const NodeItem::Ptr &tenant);
    Q_INVOKABLE void goToRoot();
    QCoro::Task<> searchItems(QString text);
    // The first node of that subtree, in pre-order, whose name contains `text` (case-sensitive).
    static NodeItem::Ptr getNodeWithName(const NodeItem::Ptr &node, const QString &text);
    // Every node of that subtree whose name contains `text`, in pre-order; a hit stands for its
    // whole subtree, so the matches below it are not listed again.
    static void getNodesWithName(const NodeItem::Ptr &node, const QString &text, std::vector<NodeItem::Ptr> &hits);

    // Each is true when the change was sent and the reload ran; false leaves the state as it was
    // and lastChangeError() says why.
    QCoro::Task<bool> createOrgUnit(QString name, std::optional<QString> parentId, QString tenantId);
    QCoro::Task<bool> updateNodeItemName(QString name, NodeItem::Ptr node, QString tenantId);
    QCoro::Task<bool> updateChildNode(NodeItem::Ptr dragged, NodeItem::Ptr target, QString tenantId);
    QCoro::Task<bool> deleteOrgUnit(QString id, QString tenantId);
    QString lastChangeError() const { return m_lastChangeError; }

    // The tenant list of the last load (none before the first one has it).
    const std::optional<std::vector<Tenant>> &tenants() const { return m_tenants; }
    // The map of the last load (not of a search).
    const HierarchyMapPtr &hierarchy() const { return m_hierarchy; }
    // Nodes of the last load by id.
    NodeItem::Ptr unitNode(const QString &id) const { return m_units.value(id); }
    NodeItem::Ptr tenantNode(const QString &id) const;

    QString errorText() const;
    HierarchyTreeModel *treeModel() const { return m_treeModel; }
    bool hasSelectedNode() const;
    QString selectedNodeId() const;
    bool hasSelectedTenant() const;
    QString selectedTenantId() const;
    QVariantMap details() const;
    int numberOfNodes() const;

    Q_INVOKABLE void startGetDataFromApi();
    Q_INVOKABLE void startSearchItems(const QString &text);
    // Select the node of that id of the last load; false when there is none.
    Q_INVOKABLE bool selectNodeItemById(const QString &id);
    Q_INVOKABLE bool selectTenantItemById(const QString &id);
    // Each returns a new request for that change, owned by the caller. An empty parentId creates a
    // unit directly under the tenant; nodeId names a unit or a tenant.
    Q_INVOKABLE ChangeRequest *startCreateOrgUnit(const QString &name, const QString &parentId,
                                                  const QString &tenantId);
    Q_INVOKABLE ChangeRequest *startUpdateNodeItemName(const QString &name, const QString &nodeId,
                                                       const QString &tenantId);
    Q_INVOKABLE ChangeRequest *startUpdateChildNode(const QString &draggedId, const QString &targetId,
                                                    const QString &tenantId);
    Q_INVOKABLE ChangeRequest *startDeleteOrgUnit(const QString &id, const QString &tenantId);

    void classBegin() override {}
    void componentComplete() override;

private:
    bool refuse(const QString &why);
    bool failChange(std::exception_ptr error, bool print);
    // Awaits what `send` starts; accepted, the trees are loaded again, refused, the tree stays.
    QCoro::Task<bool> changeThenReload(std::function<QCoro::Task<>()> send, bool printFailure, bool showLoading);
    ChangeRequest *startChange(QCoro::Task<bool> change);
    void publishLoaded(HierarchyMapPtr map, NodeItem::Ptr selectedNode, NodeItem::Ptr selectedTenant);
    void emitState(State next);

    Repositories m_repositories;
    std::optional<std::vector<Tenant>> m_tenants;
    HierarchyMapPtr m_hierarchy;
    QHash<QString, NodeItem::Ptr> m_units;
    int m_numberOfNodes = 0;
    // Only the newest of overlapping loads publishes its result.
    int m_loadGeneration = 0;
    QString m_lastChangeError;
    HierarchyTreeModel *m_treeModel;
};
