/*
 * Makes hierarchy nodes and links them; addChild calls itself through the sub-units of a wrapped
 * unit, so one call brings in a whole subtree.
 */
#include "models/node_item.h"

NodeItem::Ptr NodeItem::create(Value value, std::optional<QString> id, std::optional<QString> name,
                               const Ptr &parent, std::shared_ptr<Children> children)
{
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    Ptr node(new NodeItem(std::move(value), std::move(id), std::move(name)));
    node->m_parent = parent;
    node->m_children = std::move(children);
    return node;
}

void NodeItem::addChild(const Ptr &item)
{
    item->m_parent = weak_from_this();
    if (const OrgUnit *unit = std::get_if<OrgUnit>(&item->m_value)) {
        for (const OrgUnit &sub : unit->children()) {
            // A throw here leaves `item` with its parent set and earlier sub-units linked, but not
            // yet in this node's list.
            if (!sub.name())
                throw RecordError(QStringLiteral("NodeItem"), QStringLiteral("name"),
                                  QStringLiteral("is absent for the sub-unit %1").arg(sub.id()));
            item->addChild(create(sub, sub.id(), *sub.name()));
        }
    }
    if (!m_children)
        m_children = std::make_shared<Children>();
    m_children->push_back(item);
}

NodeItem::Ptr NodeItem::copyWith(const Changes &c) const
{
    Ptr node(new NodeItem(c.value ? *c.value : m_value, c.id ? c.id : m_id, c.name ? c.name : m_name));
    node->m_parent = c.parent ? std::weak_ptr<NodeItem>(c.parent) : m_parent;
    // A null list is not shared: each node then makes its own on its first addChild.
    node->m_children = c.children ? c.children : m_children;
    return node;
}

size_t qHash(const NodeItem &node, size_t seed)
{
    return qHash(models::detail::hashable(node.id()), seed);
}
