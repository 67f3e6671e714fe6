#pragma once

#include "models/case_record.h"

#include <QString>

#include <exception>
#include <vector>

struct CasesTypeInitial {
    static constexpr const char *kName = "CasesTypeInitial";
    bool operator==(const CasesTypeInitial &) const = default;
};

// A load runs, or a change is being sent.
struct CasesTypeLoading {
    static constexpr const char *kName = "CasesTypeLoading";
    bool operator==(const CasesTypeLoading &) const = default;
};

// The case types of the working tenant, in the order of the service's answer.
struct CasesTypeLoaded {
    static constexpr const char *kName = "CasesTypeLoaded";
    std::vector<CaseType> caseTypes;
    // Case types have no equality of their own: the loaded states compare field by field.
    bool operator==(const CasesTypeLoaded &other) const
    {
        return std::equal(caseTypes.begin(), caseTypes.end(), other.caseTypes.begin(), other.caseTypes.end(),
                          [](const CaseType &a, const CaseType &b) {
                              return a.id() == b.id() && a.name() == b.name() && a.tenantId() == b.tenantId() &&
                                     a.causesAvailabilityId() == b.causesAvailabilityId() &&
                                     a.causesAvailability() == b.causesAvailability();
                          });
    }
};

// The last load or delete failed. `stackTrace` names the operation that caught the error.
struct CasesTypeError {
    static constexpr const char *kName = "CasesTypeError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const CasesTypeError &) const = default;
};
