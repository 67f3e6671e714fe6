#pragma once

#include "models/lookups.h"

#include <QString>

#include <exception>
#include <vector>

struct PoolsInitial {
    static constexpr const char *kName = "PoolsInitial";
    bool operator==(const PoolsInitial &) const = default;
};

struct PoolsLoading {
    static constexpr const char *kName = "PoolsLoading";
    bool operator==(const PoolsLoading &) const = default;
};

// The pools of the working tenant, in the order of the service's answer (or, after filterPools,
// the part of them that the filter keeps).
struct PoolsLoaded {
    static constexpr const char *kName = "PoolsLoaded";
    std::vector<Pool> pools;
    bool operator==(const PoolsLoaded &) const = default;
};

// The last load or delete failed. `stackTrace` names the operation that caught the error.
struct PoolsError {
    static constexpr const char *kName = "PoolsError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const PoolsError &) const = default;
};
