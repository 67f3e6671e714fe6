#pragma once

#include "models/record_lists.h"

#include <QVariant>

#include <vector>

// The records that the planning chart is given: the planning holder's shared lists, the one
// input type of the chart (its view tests build them from plain data).
namespace gantt {

// The shared list a value holds, else none. A value that holds other records is told in the log
// (a view that passed plain objects would otherwise see an empty chart); an empty or unset
// value (the chart's default) is no records.
template <typename List> List sharedListIn(const QVariant &value, const char *what)
{
    if (value.metaType() == QMetaType::fromType<List>())
        return value.value<List>();
    if (value.isValid() && !value.isNull() && !value.toList().isEmpty())
        qWarning("GanttChartBody: %s must be the planning holder's shared list", what);
    return {};
}

} // namespace gantt
