/*
 * Fetches a case in two awaited steps, first the user's tenants and then the case under the first
 * tenant, and publishes it as CaseByIdLoaded. Views start the load through startGetCaseById and
 * read the result through loadedCaseValue.
 */
#include "state/cases_cubit/cases_cubit.h"

#include "reporting/guarded.h"
#include "repositories/cases_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "util/errors.h"
#include "util/logging.h"


#include <stdexcept>

CasesCubit::CasesCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(CasesInitial{}), m_repositories(repositories)
{
}

CasesCubit::CasesCubit(QObject *parent) : CubitBase(parent), Cubit(CasesInitial{}) {}

CasesCubit::Repositories CasesCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.casesRepository = &tree.cases(), .tenantsRepository = &tree.tenants()};
}

void CasesCubit::componentComplete()
{
    // The result is ignored because missing repositories are no failure yet: getCaseById asks
    // again and throws if they are still missing.
    haveRepositories(m_repositories);
}

void CasesCubit::startGetCaseById(qint64 id)
{
    runGuarded(getCaseById(id), source("getCaseById"));
}

void CasesCubit::loadFailed(std::exception_ptr error)
{
    logging::console(QStringLiteral("error ") + errorText(error));
}

QCoro::Task<> CasesCubit::getCaseById(qint64 id)
{
    return load<CasesLoading, CasesError>("getCaseById", [this, id]() -> QCoro::Task<State> {
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The case holder has no repositories to load from");
        const Repositories r = m_repositories;
        const std::vector<Tenant> list = co_await alive(r.tenantsRepository->loadTenants());
        if (list.empty())
            throw std::runtime_error("No tenant for this user");
        // Set before the case is requested, so tenant() keeps the new value even when that request
        // fails.
        m_tenant = list.front();
        Case loaded = co_await alive(r.casesRepository->getCase(id, list.front().id()));
        co_return CaseByIdLoaded{std::move(loaded)};
    });
}

QVariant CasesCubit::loadedCaseValue() const
{
    const auto *loaded = as<CaseByIdLoaded>();
    // In every other state the QVariant is invalid, which QML sees as undefined.
    return loaded ? QVariant::fromValue(loaded->loadedCase) : QVariant();
}
