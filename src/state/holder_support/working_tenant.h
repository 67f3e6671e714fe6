#pragma once

// The tenant that a state holder's tenant-scoped requests carry, and what a failed change tells
// the user. Shared by every holder that loads data of the working tenant.

#include "json/json.h"
#include "models/organisation.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <exception>
#include <stdexcept>

class TenantsRepository;

// The service listed no tenant for the user. A failed tenant request fails with its own error.
class NoWorkingTenant : public std::runtime_error {
public:
    NoWorkingTenant() : std::runtime_error("No working tenant") {}
};

// Asks for the user's tenants and gives the first one, in the order of the answer: the working
// tenant. Throws NoWorkingTenant when there is none, so that nothing tenant-scoped is sent.
QCoro::Task<Tenant> loadWorkingTenant(TenantsRepository &tenants);

// A short text for the user about a failed request: the problem details the service sent (title,
// detail, validation messages), else the kind of failure. Never a body, token or URL.
QString userErrorText(std::exception_ptr error);

// True for a change whose connection was lost before its answer: the service may have carried it
// out, so the holder loads its list again to show what the service holds.
bool changeMayHaveBeenApplied(std::exception_ptr error);

// The text of a change asked while the holder shows no loaded list (it is loading or failed).
QString notLoadedErrorText();

// The body of a new named record of the working tenant: {"Name": name, "TenantId": id}, in this order.
json::Object namedRecordBody(const QString &name, const QString &tenantId);

// What a request failed with; null when it succeeded (a task cannot carry a bare exception_ptr).
struct Attempt {
    std::exception_ptr error;
};

// Awaits a request and gives what it failed with.
QCoro::Task<Attempt> attempt(QCoro::Task<> request);
