#pragma once

#include "models/lookups.h"

#include <QString>

#include <exception>
#include <memory>
#include <vector>

// The states of the holder of the chart's "Vehicle Stats" filter group.
struct VehicleStatsInitial {
    static constexpr const char *kName = "VehicleStatsInitial";
    bool operator==(const VehicleStatsInitial &) const { return true; }
};
struct VehicleStatsLoading {
    static constexpr const char *kName = "VehicleStatsLoading";
    bool operator==(const VehicleStatsLoading &) const { return true; }
};
// Statistics rows compare by identity, so two loads are two different states.
struct VehicleStatsLoaded {
    static constexpr const char *kName = "VehicleStatsLoaded";
    std::shared_ptr<const std::vector<VehicleStat>> vehicleStats;
    // The availabilities, so that a chip named by a statistics row filters by the id of that name.
    std::shared_ptr<const std::vector<Availability>> availabilities;
    bool operator==(const VehicleStatsLoaded &other) const { return vehicleStats == other.vehicleStats; }
};
struct VehicleStatsError {
    static constexpr const char *kName = "VehicleStatsError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const VehicleStatsError &other) const { return error == other.error; }
};
