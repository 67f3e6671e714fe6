/*
 * These value types are the states a Cubit holder can be in; each names itself through kName and
 * compares by content, because emitState() drops a state equal to the current one.
 */
#pragma once

#include "models/case_record.h"

#include <QString>

#include <exception>

// The states of the single-case holder of the case edit dialog.
struct CasesInitial {
    static constexpr const char *kName = "CasesInitial";
    bool operator==(const CasesInitial &) const { return true; }
};
struct CasesLoading {
    static constexpr const char *kName = "CasesLoading";
    bool operator==(const CasesLoading &) const { return true; }
};
struct CaseByIdLoaded {
    static constexpr const char *kName = "CaseByIdLoaded";
    Case loadedCase;
    bool operator==(const CaseByIdLoaded &other) const { return loadedCase == other.loadedCase; }
};
struct CasesError {
    static constexpr const char *kName = "CasesError";
    std::exception_ptr error;
    QString stackTrace;
    // Exception pointers are equal only when they refer to the same exception object, so two
    // separate failures with one text count as different states.
    bool operator==(const CasesError &other) const
    {
        return error == other.error && stackTrace == other.stackTrace;
    }
};
