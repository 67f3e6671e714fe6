/*
 * Reads vehicles from JSON, writes them back as a map of texts, and derives changed copies and
 * lookup records from the stored fields. Reading goes through ObjectReader, with one StringPool
 * shared by the elements of a list, and a bad field throws RecordError. A Vehicle is not altered
 * here: copyWith edits a copy of the fields and wraps it in a new object. Equality and hashing
 * both rest on key().
 */
#include "models/vehicle.h"

#include "models/record_reader.h"

using models::detail::ObjectReader;
using models::detail::orEmpty;
using models::detail::Share;
using models::detail::StringPool;

Vehicle Vehicle::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // Braced initialisers run in the order written, so the keys are asked for in this order, and
    // the reader's scan is shortest when the answer lists them likewise. Id, display name, plate
    // and VIN skip the pool, while the texts likely to recur use it.
    return Vehicle(Fields{
        .id = r.text("Id"),
        .displayName = r.optText("DisplayName"),
        .licencePlate = r.optText("LicencePlate"),
        .vin = r.optText("VIN"),
        .model = r.optText("Model", Share::Yes),
        .type = r.optText("Type", Share::Yes),
        .tenantId = r.text("TenantId", Share::Yes),
        .poolId = r.text("PoolId", Share::Yes),
        .vehicleTypeId = r.integer("VehicleTypeId"),
        .generalStatusId = r.integer("GeneralStatusId"),
        .availabilityId = r.integer("AvailabilityId"),
        .poolName = r.text("PoolName", Share::Yes),
        .vehicleTypeName = r.text("VehicleTypeName", Share::Yes),
        .generalStatusName = r.text("GeneralStatusName", Share::Yes),
        .availability = r.text("Availability", Share::Yes),
    });
}

std::vector<Vehicle> Vehicle::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Vehicle>(json);
}

// Numeric ids become decimal text, so 7 is written as "7", and an absent optional text cannot be
// told from an empty one in the result.
json::Object Vehicle::toMap() const
{
    return {
        {"Id", m.id},
        {"DisplayName", orEmpty(m.displayName)},
        {"LicencePlate", orEmpty(m.licencePlate)},
        {"VIN", orEmpty(m.vin)},
        {"Model", orEmpty(m.model)},
        {"type", orEmpty(m.type)},
        {"TenantId", m.tenantId},
        {"PoolId", m.poolId},
        {"VehicleTypeId", QString::number(m.vehicleTypeId)},
        {"GeneralStatusId", QString::number(m.generalStatusId)},
        {"AvailabilityId", QString::number(m.availabilityId)},
        {"VehicleTypeName", orEmpty(m.vehicleTypeName)},
        {"GeneralStatusName", orEmpty(m.generalStatusName)},
        {"Availability", orEmpty(m.availability)},
    };
}

// An unset change keeps the old value, so an optional field can be blanked with an empty text but
// not made absent. Ids and names are copied independently: a new vehicleTypeId without its name
// leaves vehicleType() pairing the new id with the old name.
Vehicle Vehicle::copyWith(const Changes &c) const
{
    Fields f = m;
    if (c.id) f.id = *c.id;
    if (c.displayName) f.displayName = c.displayName;
    if (c.licencePlate) f.licencePlate = c.licencePlate;
    if (c.vin) f.vin = c.vin;
    if (c.model) f.model = c.model;
    if (c.type) f.type = c.type;
    if (c.tenantId) f.tenantId = *c.tenantId;
    if (c.poolId) f.poolId = *c.poolId;
    if (c.vehicleTypeId) f.vehicleTypeId = *c.vehicleTypeId;
    if (c.generalStatusId) f.generalStatusId = *c.generalStatusId;
    if (c.availabilityId) f.availabilityId = *c.availabilityId;
    if (c.poolName) f.poolName = c.poolName;
    if (c.vehicleTypeName) f.vehicleTypeName = c.vehicleTypeName;
    if (c.generalStatusName) f.generalStatusName = c.generalStatusName;
    if (c.availability) f.availability = c.availability;
    return Vehicle(std::move(f));
}

std::optional<Pool> Vehicle::pool() const
{
    // Only an absent name yields no record; a present but empty name still does.
    if (!m.poolName)
        return std::nullopt;
    return Pool(m.poolId, *m.poolName, m.tenantId);
}

std::optional<VehicleType> Vehicle::vehicleType() const
{
    if (!m.vehicleTypeName)
        return std::nullopt;
    return VehicleType(m.vehicleTypeId, *m.vehicleTypeName, m.tenantId);
}

std::optional<GeneralStatus> Vehicle::generalStatus() const
{
    if (!m.generalStatusName)
        return std::nullopt;
    return GeneralStatus(m.generalStatusId, *m.generalStatusName);
}

std::optional<Availability> Vehicle::availabilityObject() const
{
    if (!m.availability)
        return std::nullopt;
    return Availability(m.availabilityId, *m.availability);
}

// Hashes the same tuple that operator== compares, as hash containers need. Vehicles that differ
// only in pool name are therefore equal and hash alike.
size_t qHash(const Vehicle &v, size_t seed)
{
    return models::detail::hashFields(v.key(), seed);
}
