#include "state/cases_cubit/cases_cubit.h"

#include "reporting/guarded.h"
#include "repositories/cases_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/qml_holder_support.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>

#include <stdexcept>

CasesCubit::CasesCubit(CasesRepository &casesRepository, TenantsRepository &tenantsRepository,
                       QObject *parent)
    : CubitBase(parent), Cubit(CasesInitial{}), m_casesRepository(&casesRepository),
      m_tenantsRepository(&tenantsRepository)
{
}

CasesCubit::CasesCubit(QObject *parent) : CubitBase(parent), Cubit(CasesInitial{}) {}

void CasesCubit::componentComplete()
{
    if (m_casesRepository)
        return;
    if (RepositoryProvider *tree = holders::findRepositories(this)) {
        m_casesRepository = &tree->cases();
        m_tenantsRepository = &tree->tenants();
    }
}

void CasesCubit::startGetCaseById(qint64 id)
{
    runGuarded(getCaseById(id), QStringLiteral("CasesCubit.getCaseById"));
}

QCoro::Task<> CasesCubit::getCaseById(qint64 id)
{
    QPointer<CasesCubit> self(this);
    try {
        emitState(CasesLoading{});
        if (!m_tenantsRepository)
            throw std::logic_error("The case holder has no repositories to load from");
        TenantsRepository *tenants = m_tenantsRepository;
        CasesRepository *cases = m_casesRepository;
        const std::vector<Tenant> list = co_await tenants->loadTenants();
        if (!self)
            co_return;
        if (list.empty())
            throw std::runtime_error("No tenant for this user");
        m_tenant = list.front();
        Case loaded = co_await cases->getCase(id, list.front().id());
        if (self)
            emitState(CaseByIdLoaded{std::move(loaded)});
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        logging::console(QStringLiteral("error ") + errorText(e));
        emitState(CasesError{std::current_exception(), QString()});
    }
}

QVariant CasesCubit::loadedCaseValue() const
{
    const auto *loaded = as<CaseByIdLoaded>();
    return loaded ? QVariant::fromValue(loaded->loadedCase) : QVariant();
}
