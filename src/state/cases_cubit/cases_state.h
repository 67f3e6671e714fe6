#pragma once

#include "models/case_record.h"

#include <QString>

#include <exception>

// The states of the single-case holder of the case edit dialog.
struct CasesInitial {
    bool operator==(const CasesInitial &) const { return true; }
};
struct CasesLoading {
    bool operator==(const CasesLoading &) const { return true; }
};
struct CaseByIdLoaded {
    Case loadedCase;
    bool operator==(const CaseByIdLoaded &other) const { return loadedCase == other.loadedCase; }
};
struct CasesError {
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const CasesError &other) const
    {
        return error == other.error && stackTrace == other.stackTrace;
    }
};
