#pragma once

#include "state/gantt_chart_car_cubit/gantt_chart_car_state.h"

#include <QHash>

#include <optional>
#include <vector>

// The pure steps of the planning holder's search and filter, run off the window's thread: they
// walk lists of a hundred thousand records.
namespace planning {

// The entries, cases and reports of `base` that belong to one of `vehicles`, in `base` order.
// `entries` replaces the base's entries when given (a search keeps the entries it found).
GanttChartCarLoaded restrictTo(VehicleList vehicles, const GanttChartCarLoaded *base,
                               VehicleAssignmentList entries = nullptr);

// What a search found, and what the last full load already answers of what it lacks.
struct SearchGaps {
    // Ids of vehicles that a found entry books but the vehicle search did not find, in the order
    // of their first entries; each with the vehicle when the last load holds it.
    std::vector<QString> missingIds;
    std::vector<std::optional<Vehicle>> missingVehicles;
    // Ids of found vehicles without a found entry, in the order found; each with its entries
    // when the last load holds the vehicle (it holds every entry of the tenant then).
    std::vector<QString> idleIds;
    std::vector<std::optional<std::vector<VehicleAssignment>>> idleEntries;
};

SearchGaps findGaps(const std::vector<Vehicle> &foundVehicles, const std::vector<VehicleAssignment> &foundEntries,
                    const GanttChartCarLoaded *base);

// The found vehicles, then the missing ones that exist (in order), and the found entries, then
// every entry of each idle vehicle (in order); cases and reports of these vehicles from `base`.
GanttChartCarLoaded assembleSearch(std::vector<Vehicle> foundVehicles, std::vector<VehicleAssignment> foundEntries,
                                   const SearchGaps &gaps, const GanttChartCarLoaded *base);

} // namespace planning
