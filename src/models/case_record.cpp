/*
 * Turns JSON elements into case and case type records and writes the records back as JSON objects.
 * Reading wraps each element in an ObjectReader, which is asked for one key after another; whole
 * lists go through readList. A record is edited by building a changed copy with copyWith, and
 * toJson then gives the object for that copy.
 */
#include "models/case_record.h"

#include "models/record_reader.h"

using models::detail::ObjectReader;
using models::detail::Share;
using models::detail::StringPool;

Case Case::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // The designated initialisers have to follow the declaration order of Case::Fields, as C++20
    // demands, so a new field takes the same place in both.
    return Case(Fields{
        .id = r.integer("Id"),
        .tenantId = r.optText("TenantId", Share::Yes),
        .name = r.optText("Name"),
        .vehicleId = r.optText("VehicleId", Share::Yes),
        .vehicleName = r.optText("VehicleName", Share::Yes),
        .caseTypeId = r.integer("CaseTypeId"),
        .caseTypeName = r.optText("CaseTypeName", Share::Yes),
        .enclosingCaseId = r.optInteger("EnclosingCaseId"),
        .enclosingCaseName = r.optText("EnclosingCaseName"),
        .mileage = r.optInteger("Mileage"),
        .mileageUnit = r.optText("MileageUnit", Share::Yes),
        .startTime = r.time("StartTime"),
        .expectedEndTime = r.time("ExpectedEndTime"),
        .endTime = r.time("EndTime"),
        .caseStatusId = r.optInteger("CaseStatusId"),
        .comment = r.optText("Comment"),
        .detailedDescription = r.optText("DetailedDescription"),
        .assigneeId = r.optText("AssigneeId", Share::Yes),
        .assigneeType = r.optInteger("AssigneeType"),
        .assigneeName = r.optText("AssigneeName", Share::Yes),
    });
}

std::vector<Case> Case::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<Case>(json);
}

json::Object Case::toJson() const
{
    // Times go out as CivilDateTime::toString writes them, so one received as 10:00:00+02:00
    // leaves as 08:00:00.000Z. Writing 0 for an absent status or assignee type means the output no
    // longer tells absent from 0.
    return {
        {"Id", m.id},
        {"TenantId", m.tenantId},
        {"Name", m.name},
        {"VehicleId", m.vehicleId},
        {"VehicleName", m.vehicleName},
        {"CaseTypeId", m.caseTypeId},
        {"CaseTypeName", m.caseTypeName},
        {"EnclosingCaseId", m.enclosingCaseId},
        {"EnclosingCaseName", m.enclosingCaseName},
        {"StartTime", m.startTime.toString()},
        {"ExpectedEndTime", m.expectedEndTime.toString()},
        {"EndTime", m.endTime.toString()},
        {"CaseStatusId", m.caseStatusId.value_or(0)},
        {"Comment", m.comment},
        {"DetailedDescription", m.detailedDescription},
        {"AssigneeId", m.assigneeId},
        {"AssigneeType", m.assigneeType.value_or(0)},
        {"AssigneeName", m.assigneeName},
        {"Mileage", m.mileage},
        {"MileageUnit", m.mileageUnit},
    };
}

Case Case::copyWith(const Changes &c) const
{
    // Starts from a full copy, so anything not named below is carried over. With mileage 1200 and
    // only a comment set in the changes, the copy has the new comment and still 1200.
    Fields f = m;
    if (c.name) f.name = c.name;
    if (c.vehicleId) f.vehicleId = c.vehicleId;
    if (c.assigneeId) f.assigneeId = c.assigneeId;
    if (c.description) f.detailedDescription = c.description;
    if (c.comment) f.comment = c.comment;
    // The times in Fields are not optional, so the set value is taken out of the change; the
    // optional fields above take the optional as a whole.
    if (c.startDate) f.startTime = *c.startDate;
    if (c.endDate) f.endTime = *c.endDate;
    if (c.expectedEndDate) f.expectedEndTime = *c.expectedEndDate;
    if (c.caseTypeId) f.caseTypeId = *c.caseTypeId;
    if (c.mileage) f.mileage = c.mileage;
    if (c.mileageUnit) f.mileageUnit = c.mileageUnit;
    return Case(std::move(f));
}

size_t qHash(const Case &c, size_t seed)
{
    // Hashes the same tuple that operator== compares, which keeps equal cases at equal hashes.
    return models::detail::hashFields(c.key(), seed);
}

CaseType CaseType::fromJson(simdjson::dom::element json, StringPool *pool)
{
    const ObjectReader r(json, kRecordName, pool);
    // The values are matched to the constructor by position. Name and tenant are both texts, so
    // swapping them would still compile.
    return CaseType{r.integer("Id"), r.text("Name"), r.text("TenantId", Share::Yes),
                    r.optInteger("CausesAvailabilityId"), r.optText("CausesAvailability", Share::Yes)};
}

std::vector<CaseType> CaseType::listFromJson(simdjson::dom::element json)
{
    return models::detail::readList<CaseType>(json);
}

json::Object CaseType::toJson() const
{
    // Both branches of the last conditional need one common type, hence the explicit json::Value
    // around the text and around the 0.
    return {
        {"Id", m_id},
        {"Name", m_name},
        {"TenantId", m_tenantId},
        {"CausesAvailabilityId", m_causesAvailabilityId.value_or(0)},
        {"CausesAvailability", m_causesAvailability ? json::Value(*m_causesAvailability) : json::Value(qint64(0))},
    };
}

CaseType CaseType::copyWith(const Changes &c) const
{
    // The id and tenant always come from this record. The availability members use a conditional
    // because their fallback is itself optional and may be absent, where value_or would yield a
    // plain value.
    return CaseType(m_id, c.name.value_or(m_name), m_tenantId,
                    c.causesAvailabilityId ? c.causesAvailabilityId : m_causesAvailabilityId,
                    c.causesAvailability ? c.causesAvailability : m_causesAvailability);
}
