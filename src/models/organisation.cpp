/*
 * Reads tenants, units, persons and teams from JSON, writes them back as JSON objects and makes
 * changed copies. Flat lists go through readList. The unit tree instead starts at listFromTree and
 * alternates between readTreeElements, which handles one list, and OrgUnit::fromJson, which
 * handles one unit, until a unit has no children to read. One string pool is passed down through
 * all levels, and each unit read raises the static numberOfNodes.
 */
#include "models/organisation.h"

#include "models/record_reader.h"

using models::detail::ObjectReader;
using models::detail::orEmpty;
using models::detail::Share;
using models::detail::StringPool;
using element_type = simdjson::dom::element_type;

Tenant Tenant::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    return Tenant(Fields{
        .id = r.text("Id"),
        .identifier = r.optText("Identifier"),
        .name = r.optText("Name"),
        .currency = r.optText("Currency", Share::Yes),
        .accountId = r.optText("AccountId", Share::Yes),
    });
}

std::vector<Tenant> Tenant::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Tenant>(json);
}

json::Object Tenant::toMap() const
{
    return {
        {"Id", m.id},
        {"Identifier", orEmpty(m.identifier)},
        {"Name", orEmpty(m.name)},
        {"AccountId", orEmpty(m.accountId)},
        {"Currency", m.currency},
    };
}

Tenant Tenant::copyWith(const Changes &c) const
{
    Fields f = m;
    if (c.id) f.id = *c.id;
    // The optional is assigned whole, but only when set, so a copy can replace a name and cannot
    // remove one. The id is a plain text in Fields and is dereferenced instead.
    if (c.name) f.name = c.name;
    if (c.identifier) f.identifier = c.identifier;
    if (c.accountId) f.accountId = c.accountId;
    if (c.currency) f.currency = c.currency;
    return Tenant(std::move(f));
}

namespace {

// The sub-units of a tree element list. Plain simdjson lookups here (not ObjectReader) keep the
// frames of the recursion small.
std::vector<OrgUnit> readTreeElements(simdjson::dom::element list, StringPool *pool)
{
    // This check has to come before value_unsafe below, which does not test for an error itself.
    // The same pairing guards each element in the loop.
    if (list.type() != element_type::ARRAY)
        throw RecordError(QStringLiteral("OrgUnit"), QStringLiteral("Children"),
                          QStringLiteral("is %1; expected array").arg(QLatin1String(json::typeName(list.type()))));
    const simdjson::dom::array array = list.get_array().value_unsafe();
    std::vector<OrgUnit> units;
    // simdjson caps the reported size of very large arrays, which does no harm here: it only sets
    // the capacity, and push_back grows past it.
    units.reserve(array.size());
    for (simdjson::dom::element e : array) {
        if (e.type() != element_type::OBJECT)
            throw RecordError(QStringLiteral("OrgUnit tree element"), QString(),
                              QStringLiteral("is %1; expected object").arg(QLatin1String(json::typeName(e.type()))));
        const simdjson::dom::object object = e.get_object().value_unsafe();
        simdjson::dom::element item, children;
        // Kept as a flag so that the message can tell a missing "Item" from one of the wrong type.
        // The || below also relies on it: item.type() is not called on an element that was never
        // set.
        const bool hasItem = object.at_key("Item").get(item) == simdjson::SUCCESS;
        if (!hasItem || item.type() != element_type::OBJECT)
            throw RecordError(QStringLiteral("OrgUnit tree element"), QStringLiteral("Item"),
                              hasItem ? QStringLiteral("is %1; expected object").arg(QLatin1String(json::typeName(item.type())))
                                      : QStringLiteral("is missing; expected object"));
        // Stays unset when "Children" is missing or null, which makes the unit a leaf. Any other
        // value is passed on, so a text or number there throws in the next readTreeElements call.
        std::optional<simdjson::dom::element> sub;
        if (object.at_key("Children").get(children) == simdjson::SUCCESS && children.type() != element_type::NULL_VALUE)
            sub = children;
        units.push_back(OrgUnit::fromJson(item, sub, pool));
    }
    return units;
}

} // namespace

OrgUnit OrgUnit::fromJson(simdjson::dom::element json, std::optional<simdjson::dom::element> jsonChildren,
                          StringPool *pool)
{
    // A top unit with two sub-units, one of which has a sub-unit of its own, adds 4 in all.
    ++numberOfNodes;
    // The lambda ends the reader's life before the sub-units are read, so no reader stays alive
    // for each level of the recursion.
    OrgUnit unit = [&] {
        const ObjectReader r(json, kRecordName, pool);
        // The unit's own members in reading order, then the record.
        QString id = r.text("Id");
        std::optional<QString> name = r.optText("Name");
        std::optional<QString> parentId = r.optText("ParentOrgUnitId", Share::Yes);
        QString tenantId = r.text("TenantId", Share::Yes);
        // The constructor takes the tenant before the parent id. Arguments in parentheses have no
        // fixed evaluation order, so reading them into locals first is what fixes the order.
        return OrgUnit(std::move(id), std::move(name), std::move(tenantId), std::move(parentId));
    }();
    if (jsonChildren)
        unit.m_children = readTreeElements(*jsonChildren, pool);
    return unit;
}

OrgUnit OrgUnit::fromJson(simdjson::dom::element json, StringPool *pool)
{
    return fromJson(json, std::nullopt, pool);
}

std::vector<OrgUnit> OrgUnit::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<OrgUnit>(json);
}

std::vector<OrgUnit> OrgUnit::listFromTree(simdjson::dom::element json)
{
    // The result is not used. Without this call, a top-level value that is no array would be
    // reported by readTreeElements as a wrong "Children".
    models::detail::arrayOf(json, kRecordName);
    // Lives only for this call, so nothing may keep the pointer passed down.
    StringPool pool;
    return readTreeElements(json, &pool);
}

json::Object OrgUnit::toMap() const
{
    return {
        {"Id", m_id},
        {"Name", orEmpty(m_name)},
        {"ParentOrgUnitId", m_parentOrgUnitId},
        {"TenantId", m_tenantId},
    };
}

OrgUnit OrgUnit::copyWith(const Changes &c) const
{
    // An unset children optional keeps the sub-units, while one holding an empty vector clears
    // them. A null parentOrgUnit means keep. The parent record and the parent id are replaced
    // independently, so a caller moving a unit has to give both.
    return OrgUnit(c.id.value_or(m_id), c.name ? c.name : m_name, c.tenantId.value_or(m_tenantId),
                   c.parentOrgUnitId ? c.parentOrgUnitId : m_parentOrgUnitId,
                   c.children ? *c.children : m_children, c.parentOrgUnit ? c.parentOrgUnit : m_parentOrgUnit);
}

QString OrgUnit::toString() const
{
    // Only an absent name throws; an empty one is returned as it is.
    if (!m_name)
        throw RecordError(QLatin1String(kRecordName), QStringLiteral("Name"), QStringLiteral("is absent; a unit without a name has no text"));
    return *m_name;
}

Person Person::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    Fields f{
        .id = r.text("Id"),
        .firstName = r.optText("FirstName"),
        .lastName = r.optText("LastName"),
        .email = r.optText("Email"),
        .orgUnitId = r.text("OrgUnitId", Share::Yes),
        .tenantId = r.text("TenantId", Share::Yes),
        .orgUnitName = r.optText("OrgUnitName", Share::Yes),
        .orgUnitDropdownValue = std::nullopt,
    };
    (void)r.optText("UserId");
    return Person(std::move(f));
}

std::vector<Person> Person::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Person>(json);
}

json::Object Person::toMap() const
{
    return {
        {"Id", m.id},
        {"FirstName", orEmpty(m.firstName)},
        {"LastName", orEmpty(m.lastName)},
        {"Email", orEmpty(m.email)},
        {"OrgUnitId", m.orgUnitId},
        {"OrgUnitName", orEmpty(m.orgUnitName)},
        {"TenantId", m.tenantId},
    };
}

OrgUnit Person::orgUnitDropdownValue() const
{
    if (m.orgUnitDropdownValue)
        return *m.orgUnitDropdownValue;
    // Made anew on each call: unit id "u7", name "Depot" and tenant "t1" give a unit of just those
    // three. Since OrgUnit::key() covers the parent id, it equals only a unit that has no parent
    // id either.
    return OrgUnit(m.orgUnitId, m.orgUnitName, m.tenantId);
}

Team Team::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // The braces matter: they evaluate left to right, so the members are read in the order
    // written, which parentheses would not guarantee.
    return Team{r.text("Id"), r.text("Name"), r.text("Description"), r.text("TenantId", Share::Yes)};
}

std::vector<Team> Team::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Team>(json);
}

json::Object Team::toJson() const
{
    return {{"Id", m_id}, {"Name", m_name}, {"Description", m_description}, {"TenantId", m_tenantId}};
}

// These hash the same key() that operator== compares, so two tenants differing only in currency
// are equal and hash alike.
size_t qHash(const Tenant &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
size_t qHash(const OrgUnit &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
size_t qHash(const Person &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
