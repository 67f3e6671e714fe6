#pragma once

#include "models/lookups.h"

#include <QString>

#include <exception>
#include <vector>

struct VehicleTypesInitial {
    static constexpr const char *kName = "VehicleTypesInitial";
    bool operator==(const VehicleTypesInitial &) const = default;
};

struct VehicleTypesLoading {
    static constexpr const char *kName = "VehicleTypesLoading";
    bool operator==(const VehicleTypesLoading &) const = default;
};

// The vehicle types of the working tenant, in the order of the service's answer.
struct VehicleTypesLoaded {
    static constexpr const char *kName = "VehicleTypesLoaded";
    std::vector<VehicleType> vehicleTypes;
    bool operator==(const VehicleTypesLoaded &) const = default;
};

// The last load or delete failed. `stackTrace` names the operation that caught the error.
struct VehicleTypesError {
    static constexpr const char *kName = "VehicleTypesError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const VehicleTypesError &) const = default;
};
