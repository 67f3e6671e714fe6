/*
 * Defines the four states a load of teams passes through, and the variant that holds one of them.
 * The loaded list is immutable and shared, so copying a state copies a pointer, not the teams.
 */
#pragma once

#include "models/organisation.h"

#include <QString>

#include <exception>
#include <memory>
#include <variant>
#include <vector>

// The states of the working tenant's teams.
struct TeamsInitial {
    static constexpr const char *kName = "TeamsInitial";
    bool operator==(const TeamsInitial &) const = default;
};
struct TeamsLoading {
    static constexpr const char *kName = "TeamsLoading";
    bool operator==(const TeamsLoading &) const = default;
};
struct TeamsLoaded {
    static constexpr const char *kName = "TeamsLoaded";
    // Allocates a list even when given none, so teams() of a newly built state has a list to
    // dereference.
    explicit TeamsLoaded(std::vector<Team> list = {})
        : m_teams(std::make_shared<const std::vector<Team>>(std::move(list)))
    {
    }
    const std::vector<Team> &teams() const { return *m_teams; }
    // Teams compare by identity: two loads are two lists, even when they read the same.
    bool operator==(const TeamsLoaded &other) const { return m_teams == other.m_teams; }

private:
    // A copy of a state shares this pointer and equals it; a second load allocates its own list
    // and differs, even with the same teams.
    std::shared_ptr<const std::vector<Team>> m_teams;
};
struct TeamsError {
    static constexpr const char *kName = "TeamsError";
    std::exception_ptr error;
    QString stackTrace;
    bool operator==(const TeamsError &) const = default;
};

using TeamsState = std::variant<TeamsInitial, TeamsLoading, TeamsLoaded, TeamsError>;
