#pragma once

#include "models/lookups.h"

#include <QString>

#include <array>
#include <vector>

// One card of the status board: the card's data and the column that holds it.
struct DraggableCard {
    int status = 0; // 1 smiling face, 2 report, anything else danger
    QString name;
    QString carMake;
    QString distance;
    int ownerList = 0; // the column (0 to 4) whose list holds the card

    bool operator==(const DraggableCard &) const = default;
};

// The five column lists, left to right: needs attention, driver unassigned, in maintenance,
// recently handled, all vehicles.
using BoardColumns = std::array<std::vector<DraggableCard>, 5>;

struct VehiclestatusInitial {
    static constexpr const char *kName = "VehiclestatusInitial";
    bool operator==(const VehiclestatusInitial &) const = default;
};
struct VehicleStatusLoading {
    static constexpr const char *kName = "VehicleStatusLoading";
    bool operator==(const VehicleStatusLoading &) const = default;
};
// Compared by the sample lists only, which never change: any two are equal, so the holder shows
// its loading state before each one.
struct VehicleStatusFetched {
    static constexpr const char *kName = "VehicleStatusFetched";
    BoardColumns columns;
    std::vector<VehicleType> vehicleTypes;
    std::vector<Pool> pools;
    std::vector<VehicleStat> vehicleStats;

    bool operator==(const VehicleStatusFetched &other) const
    {
        return vehicleTypes == other.vehicleTypes && pools == other.pools
               && vehicleStats.size() == other.vehicleStats.size();
    }
};
struct VehicleStatusError {
    static constexpr const char *kName = "VehicleStatusError";
    QString error;
    QString stackTrace;
    bool operator==(const VehicleStatusError &) const { return true; }
};
