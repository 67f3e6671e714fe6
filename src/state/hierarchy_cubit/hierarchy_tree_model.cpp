/*
 * Flattens the hierarchy map into one vector of entries, in pre-order with the root at position 0,
 * and answers the view from it. A model index carries its entry's position as the internal id, so
 * parent, children and data are found by lookup instead of walking the nodes. Entries hold raw
 * node pointers and rely on m_map to keep those nodes alive, which is why both are replaced
 * together inside one model reset.
 */
#include "state/hierarchy_cubit/hierarchy_tree_model.h"

HierarchyTreeModel::HierarchyTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
    setHierarchy(nullptr);
}

int HierarchyTreeModel::add(const NodeItem *node, Kind kind, int parent)
{
    Entry entry;
    entry.node = node;
    entry.kind = kind;
    entry.parent = parent;
    // Entries refer to each other by position, not by pointer, because the push_back below may
    // move the whole vector.
    const int at = int(m_entries.size());
    if (parent >= 0) {
        // The row is the number of siblings already listed, so it is read before this entry joins
        // them: a third child gets row 2.
        entry.row = int(m_entries[size_t(parent)].children.size());
        m_entries[size_t(parent)].children.push_back(at);
    }
    m_entries.push_back(std::move(entry));
    return at;
}

void HierarchyTreeModel::addUnit(const NodeItem::Ptr &node, int parent)
{
    const int at = add(node.get(), Kind::Unit, parent);
    if (const auto &children = node->children()) {
        for (const NodeItem::Ptr &child : *children)
            addUnit(child, at);
    }
}

void HierarchyTreeModel::setHierarchy(const HierarchyMapPtr &map)
{
    // The second test lets the constructor's call through: both maps are null there, but the root
    // entry must still be made, or nodeCount() would give -1.
    if (map == m_map && !m_entries.empty())
        return;
    beginResetModel();
    m_map = map;
    m_entries.clear();
    add(nullptr, Kind::Root, -1);
    if (m_map) {
        for (const HierarchyBranch &branch : *m_map) {
            // Position 0 is the root added just above. A tenant with units A (holding B) and C
            // gives root 0, tenant 1, A 2, B 3, C 4; C then has parent 1 and row 1.
            const int tenant = add(branch.tenant.get(), Kind::Tenant, 0);
            for (const NodeItem::Ptr &unit : branch.units)
                addUnit(unit, tenant);
        }
    }
    endResetModel();
    emit nodeCountChanged();
}

const HierarchyTreeModel::Entry *HierarchyTreeModel::entryOf(const QModelIndex &index) const
{
    // An index kept across a reset may point past the end and gets null here, but a lower position
    // would name whatever entry stands there now, so plain indexes must not outlive
    // setHierarchy().
    if (!index.isValid() || index.model() != this || index.internalId() >= m_entries.size())
        return nullptr;
    return &m_entries[index.internalId()];
}

QModelIndex HierarchyTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The invalid parent is the level above the root, which has the root as its single row.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const Entry *p = entryOf(parent);
    if (!p || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, quintptr(p->children[size_t(row)]));
}

QModelIndex HierarchyTreeModel::parent(const QModelIndex &child) const
{
    const Entry *e = entryOf(child);
    if (!e || e->parent < 0)
        return {};
    // An index needs the parent's row among its own siblings, which is why each entry stores its
    // row.
    return createIndex(m_entries[size_t(e->parent)].row, 0, quintptr(e->parent));
}

int HierarchyTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    const Entry *e = entryOf(parent);
    return e && parent.column() == 0 ? int(e->children.size()) : 0;
}

int HierarchyTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant HierarchyTreeModel::data(const QModelIndex &index, int role) const
{
    const Entry *e = entryOf(index);
    if (!e)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        // The root has no node, so it must be answered before the node is read.
        if (e->kind == Kind::Root)
            return QStringLiteral("root");
        return e->node->name().value_or(QString());
    case NodeIdRole:
        return e->node ? e->node->id().value_or(QString()) : QString();
    case KindRole:
        switch (e->kind) {
        case Kind::Root:
            return QStringLiteral("root");
        case Kind::Tenant:
            return QStringLiteral("tenant");
        case Kind::Unit:
            return QStringLiteral("unit");
        }
        return {};
    case TenantIdRole:
        if (e->kind == Kind::Tenant)
            return e->node->id().value_or(QString());
        if (e->kind == Kind::Unit)
            return std::get<OrgUnit>(e->node->value()).tenantId();
        return QString();
    case ChildCountRole:
        return int(e->children.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> HierarchyTreeModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"}, {NameRole, "name"},         {NodeIdRole, "nodeId"},
        {KindRole, "kind"},           {TenantIdRole, "tenantId"}, {ChildCountRole, "childCount"},
    };
}

QVariantMap HierarchyTreeModel::nodeAt(const QModelIndex &index) const
{
    if (!entryOf(index))
        return {};
    return {
        {QStringLiteral("kind"), data(index, KindRole)},
        {QStringLiteral("nodeId"), data(index, NodeIdRole)},
        {QStringLiteral("tenantId"), data(index, TenantIdRole)},
        {QStringLiteral("name"), data(index, NameRole)},
    };
}
