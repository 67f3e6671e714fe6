/*
 * Converts a mileage report from and to JSON under the same member names, and makes changed
 * copies. Reading and copying both fill a Fields value, which is then moved into the new report.
 */
#include "models/mileage_report.h"

#include "models/record_reader.h"

using models::detail::ObjectReader;
using models::detail::Share;
using models::detail::StringPool;

MileageReport MileageReport::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // Designated initializers must follow the declaration order of Fields; they are also evaluated
    // in that order, so "Id" is read first and "Comment" last.
    return MileageReport(Fields{
        .id = r.integer("Id"),
        .tenantId = r.text("TenantId", Share::Yes),
        .vehicleId = r.text("VehicleId", Share::Yes),
        .vehicleName = r.optText("VehicleName", Share::Yes),
        .time = r.time("Time"),
        .measuringUnit = r.text("MeasuringUnit", Share::Yes),
        .value = r.number("Value"),
        .comment = r.text("Comment", Share::Yes),
    });
}

std::vector<MileageReport> MileageReport::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<MileageReport>(json);
}

json::Object MileageReport::toJson() const
{
    return {
        {"Id", m.id},
        {"TenantId", m.tenantId},
        {"VehicleId", m.vehicleId},
        {"VehicleName", m.vehicleName},
        {"Time", m.time.toString()},
        {"MeasuringUnit", m.measuringUnit},
        {"Value", m.value},
        {"Comment", m.comment},
    };
}

MileageReport MileageReport::copyWith(const Changes &c) const
{
    Fields f = m;
    if (c.vehicleId) f.vehicleId = *c.vehicleId;
    if (c.comment) f.comment = *c.comment;
    // The test is for presence, not for a non-zero number: a reading of 120.5 with mileage 0
    // becomes 0.
    if (c.mileage) f.value = *c.mileage;
    if (c.measuringUnit) f.measuringUnit = *c.measuringUnit;
    if (c.date) f.time = *c.date;
    return MileageReport(std::move(f));
}
