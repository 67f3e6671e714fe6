/*
 * Reads calendar entries from JSON, writes them back, makes changed copies, and reduces an entry
 * to the bar form used by the chart. Reading is lenient about absence but not about type: a
 * missing or null text or integer gets a default, while a value of the wrong type throws
 * RecordError. In a list, one such failure rejects the whole list.
 */
#include "models/vehicle_assignment.h"

#include "models/record_reader.h"

using models::detail::ObjectReader;
using models::detail::Share;
using models::detail::StringPool;

VehicleAssignment VehicleAssignment::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    return VehicleAssignment(Fields{
        .tenantId = r.textOrEmpty("TenantId", Share::Yes),
        .vehicleId = r.textOrEmpty("VehicleId", Share::Yes),
        .fromTime = r.time("FromTime"),
        .toTime = r.time("ToTime"),
        .description = r.textOrEmpty("Description"),
        .assignedToId = r.textOrEmpty("AssignedToId", Share::Yes),
        .assigneeType = r.optInteger("AssigneeType").value_or(0),
        .id = r.optInteger("Id").value_or(0),
        .vehicleName = r.textOrEmpty("VehicleName", Share::Yes),
        .assigneeName = r.textOrEmpty("AssigneeName", Share::Yes),
        .assigneeTypeName = r.textOrEmpty("AssigneeTypeName", Share::Yes),
    });
}

std::vector<VehicleAssignment> VehicleAssignment::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<VehicleAssignment>(json);
}

// Uses the same keys as fromJson. A text that was missing on reading was stored as empty, so it is
// written as empty and not as null.
json::Object VehicleAssignment::toJson() const
{
    return {
        {"TenantId", m.tenantId},
        {"VehicleId", m.vehicleId},
        {"FromTime", m.fromTime.toString()},
        {"ToTime", m.toTime.toString()},
        {"Description", m.description},
        {"AssignedToId", m.assignedToId},
        {"AssigneeType", m.assigneeType},
        {"Id", m.id},
        {"VehicleName", m.vehicleName},
        {"AssigneeName", m.assigneeName},
        {"AssigneeTypeName", m.assigneeTypeName},
    };
}

// An unset change keeps the old value, so the three optional texts can be set or blanked but not
// made absent again.
VehicleAssignment VehicleAssignment::copyWith(const Changes &c) const
{
    Fields f = m;
    if (c.tenantId) f.tenantId = c.tenantId;
    if (c.vehicleId) f.vehicleId = *c.vehicleId;
    if (c.fromTime) f.fromTime = *c.fromTime;
    if (c.toTime) f.toTime = *c.toTime;
    if (c.description) f.description = *c.description;
    if (c.assignedToId) f.assignedToId = *c.assignedToId;
    if (c.assigneeType) f.assigneeType = *c.assigneeType;
    if (c.id) f.id = *c.id;
    if (c.vehicleName) f.vehicleName = *c.vehicleName;
    if (c.assigneeName) f.assigneeName = c.assigneeName;
    if (c.assigneeTypeName) f.assigneeTypeName = c.assigneeTypeName;
    return VehicleAssignment(std::move(f));
}

Assignment Assignment::fromVehicleAssignment(const VehicleAssignment &entry)
{
    // Tests presence, not content: an entry read without a name holds the empty text and gives a
    // bar with an empty label, while one built in code with no assigneeName throws.
    if (!entry.assigneeName())
        throw RecordError(QStringLiteral("Assignment"), QStringLiteral("assigneeName"),
                          QStringLiteral("is absent; the bar needs a label"));
    return Assignment(entry.id(), *entry.assigneeName(), entry.vehicleId(), entry.fromTime(), entry.toTime());
}
