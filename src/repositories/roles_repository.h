#pragma once

// Roles: the client uses no operation on them.
class RolesRepository {
public:
    RolesRepository() = default;
};
