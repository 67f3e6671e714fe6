#pragma once

#include "models/node_item.h"

#include <QString>

#include <exception>
#include <memory>
#include <vector>

// One tenant of the hierarchy: its node and the nodes of its top-level units, in answer order.
// The units' descendants hang below them (NodeItem::children).
struct HierarchyBranch {
    NodeItem::Ptr tenant;
    std::vector<NodeItem::Ptr> units;
};

// The hierarchy in tenant-list order. Shared and never changed once published, so states that
// carry it stay cheap to copy and a view can tell by the pointer whether the tree is new.
using HierarchyMap = std::vector<HierarchyBranch>;
using HierarchyMapPtr = std::shared_ptr<const HierarchyMap>;

namespace hierarchy {

// Nodes compare by id (NodeItem); none equals none.
inline bool sameNode(const NodeItem::Ptr &a, const NodeItem::Ptr &b)
{
    return a == b || (a && b && *a == *b);
}

inline bool sameMap(const HierarchyMapPtr &a, const HierarchyMapPtr &b)
{
    if (a == b)
        return true;
    if (!a || !b || a->size() != b->size())
        return false;
    for (size_t i = 0; i < a->size(); ++i) {
        const HierarchyBranch &x = (*a)[i];
        const HierarchyBranch &y = (*b)[i];
        if (!sameNode(x.tenant, y.tenant) || x.units.size() != y.units.size())
            return false;
        for (size_t j = 0; j < x.units.size(); ++j) {
            if (!sameNode(x.units[j], y.units[j]))
                return false;
        }
    }
    return true;
}

} // namespace hierarchy

struct HierarchyInitial {
    static constexpr const char *kName = "HierarchyInitial";
    bool operator==(const HierarchyInitial &) const = default;
};

// A load, a search or a selection change is under way.
struct HierarchyLoading {
    static constexpr const char *kName = "HierarchyLoading";
    bool operator==(const HierarchyLoading &) const = default;
};

struct HierarchyLoaded {
    static constexpr const char *kName = "HierarchyLoaded";
    HierarchyMapPtr hierarchy;
    // A unit node, or none.
    NodeItem::Ptr selectedNode;
    // A tenant key of `hierarchy` (or of the last load, after a search), or none.
    NodeItem::Ptr selectedTenant;
    // The units of the last load, all tenants and levels together.
    int numberOfNodes = 0;

    bool operator==(const HierarchyLoaded &other) const
    {
        return numberOfNodes == other.numberOfNodes && hierarchy::sameNode(selectedNode, other.selectedNode) &&
               hierarchy::sameNode(selectedTenant, other.selectedTenant) &&
               hierarchy::sameMap(hierarchy, other.hierarchy);
    }
};

// A load failed.
struct HierarchyError {
    static constexpr const char *kName = "HierarchyError";
    std::exception_ptr error;
    // What the user is told.
    QString message;
    QString stackTrace;

    bool operator==(const HierarchyError &other) const
    {
        return error == other.error && message == other.message && stackTrace == other.stackTrace;
    }
};
