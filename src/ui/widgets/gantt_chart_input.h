#pragma once

#include "models/case_record.h"
#include "models/mileage_report.h"
#include "models/vehicle_assignment.h"

#include <QVariant>

#include <vector>

// The records that the planning chart is given, as the chart's index takes them: the planning
// holder's shared lists, or plain lists of objects as views and tests give them
// ({id, label, resourceId, start, end}, the case and report fields, with ISO-8601 time texts).
namespace gantt {

std::vector<Assignment> assignmentsFrom(const QVariant &value);
std::vector<Case> casesFrom(const QVariant &value);
std::vector<MileageReport> reportsFrom(const QVariant &value);

} // namespace gantt
