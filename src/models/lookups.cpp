/*
 * Reads, copies and writes the small lookup records that cases and vehicles refer to, plus the
 * vehicle counts. Each type follows one pattern: fromJson takes a single element apart with an
 * ObjectReader, listFromJson applies readList to a whole list, and copyWith returns a changed
 * copy. Those that are written out do it through toMap or toJson, which differ in how numbers are
 * given.
 */
#include "models/lookups.h"

#include "models/record_reader.h"

using models::detail::ObjectReader;
using models::detail::Share;
using models::detail::StringPool;

VehicleType VehicleType::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // Matched to the constructor by position; name and tenant are both texts, so their order is
    // not checked by the compiler.
    return VehicleType{r.integer("Id"), r.text("Name"), r.text("TenantId", Share::Yes)};
}

std::vector<VehicleType> VehicleType::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<VehicleType>(json);
}

json::Object VehicleType::toMap() const
{
    // The id goes out as text, 7 as "7", although fromJson asks for an integer.
    return {{"Id", QString::number(m_id)}, {"Name", m_name}, {"TenantId", m_tenantId}};
}

VehicleType VehicleType::copyWith(const Changes &c) const
{
    // Unlike CaseType::copyWith, this one can replace the id and tenant too. A set but empty text
    // counts as a change; only an unset member keeps the old value.
    return VehicleType(c.id.value_or(m_id), c.name.value_or(m_name), c.tenantId.value_or(m_tenantId));
}

Pool Pool::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // A pool's id is a text, not a number. The pool parameter is the StringPool for reading and
    // has nothing to do with this record.
    return Pool{r.text("Id"), r.text("Name"), r.text("TenantId", Share::Yes)};
}

std::vector<Pool> Pool::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Pool>(json);
}

json::Object Pool::toMap() const
{
    // The id needs no conversion here, being a text already.
    return {{"Id", m_id}, {"Name", m_name}, {"TenantId", m_tenantId}};
}

Pool Pool::copyWith(const Changes &c) const
{
    return Pool(c.id.value_or(m_id), c.name.value_or(m_name), c.tenantId.value_or(m_tenantId));
}

GeneralStatus GeneralStatus::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // Has just an id and a name, with no tenant to read.
    return GeneralStatus{r.integer("Id"), r.text("Name")};
}

std::vector<GeneralStatus> GeneralStatus::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<GeneralStatus>(json);
}

GeneralStatus GeneralStatus::copyWith(const Changes &c) const
{
    return GeneralStatus(c.id.value_or(m_id), c.name.value_or(m_name));
}

Availability Availability::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    return Availability{r.integer("Id"), r.text("Name")};
}

std::vector<Availability> Availability::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Availability>(json);
}

json::Object Availability::toMap() const
{
    // As with vehicle types, the numeric id is written as text.
    return {{"Id", QString::number(m_id)}, {"Name", m_name}};
}

Availability Availability::copyWith(const Changes &c) const
{
    return Availability(c.id.value_or(m_id), c.name.value_or(m_name));
}

VehicleStat VehicleStat::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // Availability and general status are both texts in adjacent places, so keep this order in
    // step with the constructor.
    return VehicleStat{r.text("Availability", Share::Yes), r.text("GeneralStatus", Share::Yes), r.integer("Count")};
}

std::vector<VehicleStat> VehicleStat::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<VehicleStat>(json);
}

json::Object VehicleStat::toJson() const
{
    // The count stays a number here, unlike the ids that toMap writes.
    return {{"Availability", m_availability}, {"GeneralStatus", m_generalStatus}, {"Count", m_count}};
}

// These four hash a record's key(). Whatever equality compares has to agree with that key, or
// equal records could get different hashes and be missed in a QHash.
size_t qHash(const VehicleType &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
size_t qHash(const Pool &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
size_t qHash(const GeneralStatus &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
size_t qHash(const Availability &r, size_t seed) { return models::detail::hashFields(r.key(), seed); }
