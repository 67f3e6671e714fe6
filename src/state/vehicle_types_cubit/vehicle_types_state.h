#pragma once

#include "models/lookups.h"

#include <QString>

#include <exception>
#include <vector>

struct VehicleTypesInitial {
    bool operator==(const VehicleTypesInitial &) const = default;
};

struct VehicleTypesLoading {
    bool operator==(const VehicleTypesLoading &) const = default;
};

// The vehicle types of the working tenant, in the order of the service's answer.
struct VehicleTypesLoaded {
    std::vector<VehicleType> vehicleTypes;
    bool operator==(const VehicleTypesLoaded &) const = default;
};

// The last load or delete failed. `stackTrace` names the operation that caught the error.
struct VehicleTypesError {
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const VehicleTypesError &) const = default;
};
