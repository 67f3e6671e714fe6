/*
 * Gives each activity status its text form, and a null QString for a value outside the four
 * enumerators.
 */
#include "models/view_items.h"

QString activityStatusName(ActivityStatus status)
{
    switch (status) {
    case ActivityStatus::SCHEDULED: return QStringLiteral("SCHEDULED");
    case ActivityStatus::ONGOING: return QStringLiteral("ONGOING");
    case ActivityStatus::OVERDUE: return QStringLiteral("OVERDUE");
    case ActivityStatus::TASK: return QStringLiteral("TASK");
    }
    return QString();
}
