#pragma once

#include "models/record_lists.h"

#include <QString>

#include <exception>

// The planning states. Loaded states compare by the identity of their lists: every load makes
// new lists, and every operation publishes the loading state between two loaded states anyway.
struct GanttChartCarInitial {
    static constexpr const char *kName = "GanttChartCarInitial";
    bool operator==(const GanttChartCarInitial &) const { return true; }
};

struct GanttChartCarLoading {
    static constexpr const char *kName = "GanttChartCarLoading";
    bool operator==(const GanttChartCarLoading &) const { return true; }
};

struct GanttChartCarLoaded {
    static constexpr const char *kName = "GanttChartCarLoaded";
    VehicleList vehicles;              // the chart rows, in the order received
    VehicleAssignmentList assignments; // drawn as bars
    CaseList cases;                    // drawn as cards
    MileageReportList mileageReports;  // drawn as dots
    bool operator==(const GanttChartCarLoaded &other) const
    {
        return vehicles == other.vehicles && assignments == other.assignments && cases == other.cases &&
               mileageReports == other.mileageReports;
    }
};

struct GanttChartCarError {
    static constexpr const char *kName = "GanttChartCarError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const GanttChartCarError &other) const { return error == other.error; }
};
