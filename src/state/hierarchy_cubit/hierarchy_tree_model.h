#pragma once

#include "state/hierarchy_cubit/hierarchy_state.h"

#include <QAbstractItemModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The hierarchy as the tree view shows it: one top row "root", below it one row per tenant in map
// order, below a tenant its top-level units, below a unit its sub-units. One column. Rows are
// built once per new map (a load or a search); a selection change keeps the map and so the rows.
class HierarchyTreeModel : public QAbstractItemModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its HierarchyCubit")
    // Rows below the root: tenants and units.
    Q_PROPERTY(int nodeCount READ nodeCount NOTIFY nodeCountChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        NodeIdRole,
        // "root", "tenant" or "unit".
        KindRole,
        // The tenant's own id for a tenant, the unit's tenant for a unit, empty for the root.
        TenantIdRole,
        ChildCountRole,
    };
    Q_ENUM(Role)

    explicit HierarchyTreeModel(QObject *parent = nullptr);

    // Rebuilds the rows when `map` is another map than the one shown; null shows the root alone.
    void setHierarchy(const HierarchyMapPtr &map);
    const HierarchyMapPtr &hierarchy() const { return m_map; }
    int nodeCount() const { return int(m_entries.size()) - 1; }
    // {kind, nodeId, tenantId, name} of a row; empty for an index that is not one.
    Q_INVOKABLE QVariantMap nodeAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void nodeCountChanged();

private:
    enum class Kind { Root, Tenant, Unit };
    struct Entry {
        const NodeItem *node = nullptr;
        int parent = -1;
        int row = 0;
        Kind kind = Kind::Root;
        std::vector<int> children;
    };

    int add(const NodeItem *node, Kind kind, int parent);
    void addUnit(const NodeItem::Ptr &node, int parent);
    const Entry *entryOf(const QModelIndex &index) const;

    HierarchyMapPtr m_map;
    std::vector<Entry> m_entries;
};
