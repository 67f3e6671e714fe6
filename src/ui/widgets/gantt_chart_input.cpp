/*
 * Copies the entries of a shared assignment list into plain Assignment values; an unset list gives
 * an empty vector, a missing assignee name an empty string.
 */
#include "ui/widgets/gantt_chart_input.h"

namespace gantt {

std::vector<Assignment> assignmentsOf(const VehicleAssignmentList &list)
{
    std::vector<Assignment> out;
    if (!list)
        return out;
    out.reserve(list->size());
    for (const VehicleAssignment &entry : *list)
        out.push_back(Assignment(entry.id(), entry.assigneeName().value_or(QString()), entry.vehicleId(),
                                 entry.fromTime(), entry.toTime()));
    return out;
}

} // namespace gantt
