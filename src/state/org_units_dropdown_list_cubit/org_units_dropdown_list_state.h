#pragma once

#include "models/organisation.h"

#include <optional>
#include <vector>

// Whether the person dialog's unit list is open, and its choice.
struct OrgUnitsDropdownListState {
    static constexpr const char *kName = "OrgUnitsDropdownListState";
    bool isExpanded = false;
    std::optional<OrgUnit> selectedOrgUnit;
    std::vector<OrgUnit> availableOrgUnits;

    // Each member starts empty, so that a change names only the fields it sets.
    struct Changes {
        std::optional<bool> isExpanded{};
        std::optional<std::optional<OrgUnit>> selectedOrgUnit{};
        std::optional<std::vector<OrgUnit>> availableOrgUnits{};
    };
    OrgUnitsDropdownListState copyWith(const Changes &changes) const
    {
        OrgUnitsDropdownListState next = *this;
        if (changes.isExpanded)
            next.isExpanded = *changes.isExpanded;
        if (changes.selectedOrgUnit)
            next.selectedOrgUnit = *changes.selectedOrgUnit;
        if (changes.availableOrgUnits)
            next.availableOrgUnits = *changes.availableOrgUnits;
        return next;
    }

    bool operator==(const OrgUnitsDropdownListState &) const = default;
};
