#pragma once

// Tenant users: the client uses no operation on them.
class TenantsUserRepository {
public:
    TenantsUserRepository() = default;
};
