#pragma once

#include "models/organisation.h"

#include <memory>
#include <variant>

// A node of the hierarchy view, wrapping a tenant or a unit. Nodes form a graph that the view
// builds: children are owned by their parent, the parent is only referred to, so a tree is freed
// with its root. Nodes live behind shared pointers (make them with create) because addChild links
// the node it is called on.
class NodeItem : public std::enable_shared_from_this<NodeItem> {
public:
    using Value = std::variant<Tenant, OrgUnit>;
    using Ptr = std::shared_ptr<NodeItem>;
    using Children = std::vector<Ptr>;

    struct Changes {
        std::optional<Value> value;
        std::optional<QString> id;
        std::optional<QString> name;
        Ptr parent;
        std::shared_ptr<Children> children;
    };

    static Ptr create(Value value, std::optional<QString> id, std::optional<QString> name, const Ptr &parent = {},
                      std::shared_ptr<Children> children = {});

    // Links `item` below this node. When `item` wraps a unit with sub-units, nodes for the whole
    // subtree are made and linked below `item` first. Throws RecordError for a sub-unit without a
    // name.
    void addChild(const Ptr &item);

    // The copy shares the parent and the children list of this node unless new ones are given.
    Ptr copyWith(const Changes &changes) const;

    const Value &value() const { return m_value; }
    const std::optional<QString> &id() const { return m_id; }
    const std::optional<QString> &name() const { return m_name; }
    Ptr parent() const { return m_parent.lock(); }
    // Null until the first child is added.
    const std::shared_ptr<Children> &children() const { return m_children; }
    bool isTenant() const { return std::holds_alternative<Tenant>(m_value); }

    // A node made anew for a tenant or unit equals the one made for it before: only the id counts.
    bool operator==(const NodeItem &other) const { return m_id == other.m_id; }

    NodeItem(const NodeItem &) = delete;
    NodeItem &operator=(const NodeItem &) = delete;

private:
    NodeItem(Value value, std::optional<QString> id, std::optional<QString> name)
        : m_value(std::move(value)), m_id(std::move(id)), m_name(std::move(name))
    {
    }

    Value m_value;
    std::optional<QString> m_id;
    std::optional<QString> m_name;
    std::weak_ptr<NodeItem> m_parent;
    std::shared_ptr<Children> m_children;
};

// Over the id alone, so hashing never walks the graph.
size_t qHash(const NodeItem &node, size_t seed = 0);
