#pragma once

#include "models/organisation.h"

#include <QString>

#include <exception>
#include <variant>
#include <vector>

// The states of the working tenant's persons.
struct PersonsInitial {
    static constexpr const char *kName = "PersonsInitial";
    bool operator==(const PersonsInitial &) const = default;
};
struct PersonsLoading {
    static constexpr const char *kName = "PersonsLoading";
    bool operator==(const PersonsLoading &) const = default;
};
struct PersonsLoaded {
    static constexpr const char *kName = "PersonsLoaded";
    // In the order of the answer.
    std::vector<Person> persons;
    // The tenant's units, flat, without sub-units.
    std::vector<OrgUnit> orgUnits;
    bool operator==(const PersonsLoaded &) const = default;
};
struct PersonsError {
    static constexpr const char *kName = "PersonsError";
    std::exception_ptr error;
    // Where the error was caught (the operation), as C++ keeps no stack trace of its own.
    QString stackTrace;
    bool operator==(const PersonsError &) const = default;
};

using PersonsState = std::variant<PersonsInitial, PersonsLoading, PersonsLoaded, PersonsError>;

// One record of a persons import that was not created, and why.
struct SkippedImportRow {
    // The record's place in the list given to the import (0 is the first).
    int index = 0;
    QString reason;
    bool operator==(const SkippedImportRow &) const = default;
};

struct PersonsImportResult {
    // False when the holder had no loaded list to import into, so nothing was tried.
    bool ran = false;
    int created = 0;
    std::vector<SkippedImportRow> skipped;
};
