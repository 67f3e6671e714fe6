#pragma once

#include "models/lookups.h"
#include "models/vehicle.h"

#include <QString>

#include <exception>
#include <vector>

struct VehiclesInitial {
    static constexpr const char *kName = "VehiclesInitial";
    bool operator==(const VehiclesInitial &) const = default;
};

struct VehiclesLoading {
    static constexpr const char *kName = "VehiclesLoading";
    bool operator==(const VehiclesLoading &) const = default;
};

// The working tenant's vehicles (as the last load or filter answered them) and the four lookup
// lists of the last load. Compared list by list in this order.
struct VehiclesLoaded {
    static constexpr const char *kName = "VehiclesLoaded";
    std::vector<Vehicle> vehicles;
    std::vector<VehicleType> vehicleTypes;
    std::vector<Pool> pools;
    std::vector<Availability> availabilities;
    std::vector<GeneralStatus> generalStatuses;
    bool operator==(const VehiclesLoaded &) const = default;
};

// An operation failed. `stackTrace` names the operation that caught the error.
struct VehiclesError {
    static constexpr const char *kName = "VehiclesError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const VehiclesError &) const = default;
};
