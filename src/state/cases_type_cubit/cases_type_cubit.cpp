/*
 * Keeps the case type list of the working tenant and sends its changes. A load finds the tenant
 * first, keeps it in m_tenant and then asks for that tenant's case types. The changes reuse
 * m_tenant and are refused unless a list is loaded, so a load has to succeed before them. An
 * accepted change shows the loading state, sends its request and ends by loading the list again.
 * The start functions wrap the same tasks for QML, which follows a change through a ChangeRequest.
 */
#include "state/cases_type_cubit/cases_type_cubit.h"

#include "reporting/guarded.h"
#include "repositories/cases_type_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/errors.h"
#include "util/logging.h"

namespace {

QVariantMap caseTypeForQml(const CaseType &type)
{
    return {{QStringLiteral("id"), type.id()},
            {QStringLiteral("name"), type.name()},
            {QStringLiteral("tenantId"), type.tenantId()}};
}

// An exception_ptr can only be read by rethrowing it, so the error is thrown and caught here. It
// must not be null. Something thrown that is no std::exception has no text to add.
void printError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        logging::console(QStringLiteral("Error ") + errorText(e));
    } catch (...) {
        logging::console(QStringLiteral("Error"));
    }
}

// The request, its failure printed on the console.
QCoro::Task<> printingFailure(QCoro::Task<> request)
{
    try {
        co_await std::move(request);
    } catch (...) {
        // Printing does not use up the failure: it is thrown on, so that change() still sees it
        // and restores the list.
        printError(std::current_exception());
        throw;
    }
}

} // namespace

CasesTypeCubit::CasesTypeCubit(QObject *parent) : CubitBase(parent), Cubit(CasesTypeInitial{}) {}

CasesTypeCubit::CasesTypeCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(CasesTypeInitial{}), m_repositories(repositories)
{
}

CasesTypeCubit::Repositories CasesTypeCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.casesTypeRepository = &tree.caseTypes(), .tenantsRepository = &tree.tenants()};
}

void CasesTypeCubit::componentComplete()
{
    haveRepositories(m_repositories);
}

void CasesTypeCubit::loadFailed(std::exception_ptr error)
{
    printError(error);
}

QCoro::Task<> CasesTypeCubit::getDataFromApi()
{
    return load<CasesTypeLoading, CasesTypeError>("getDataFromApi", [this]() -> QCoro::Task<State> {
        // Thrown inside the body, this reaches the catch in load() and is shown as CasesTypeError.
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The case types have no repository to load from");
        const Repositories r = m_repositories;
        const Tenant tenant = co_await alive(loadWorkingTenant(*r.tenantsRepository));
        // Reached only while the holder lives, since alive() throws otherwise. The tenant is
        // stored before the list is asked for, so it stays set even when the second request fails.
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        logging::console(QStringLiteral("Tenant: ") + tenant.id());
        std::vector<CaseType> list = co_await alive(r.casesTypeRepository->getCaseTypes(tenant.id()));
        co_return CasesTypeLoaded{std::move(list)};
    });
}

QCoro::Task<bool> CasesTypeCubit::createCaseType(QString name)
{
    const ChangeOutcome outcome = co_await create(std::move(name));
    co_return outcome.ok;
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::changeShowingLoading(QCoro::Task<> request)
{
    // On failure the list stays as it was; the dialog or screen that asked shows why.
    CasesTypeLoaded before = *as<CasesTypeLoaded>();
    // The copy above has to come first: publishing replaces the state that as() points into.
    // Callers have checked that a list is loaded, as the pointer would be null otherwise.
    emitState(CasesTypeLoading{});
    // The reload publishes CasesTypeLoading once more, which emitState() drops while that is still
    // the current state, so the views see one loading phase from sending to the new list.
    QCoro::Task<holders::ChangeOutcome> changing = changeThenReload(
        printingFailure(std::move(request)), [](CasesTypeCubit &holder) { return holder.getDataFromApi(); },
        std::move(before));
    co_return co_await std::move(changing);
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::create(QString name)
{
    // Both tests are needed: m_tenant outlives a failed load, while the state alone does not say
    // which tenant to send to.
    if (!is<CasesTypeLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    QCoro::Task<holders::ChangeOutcome> changing = changeShowingLoading(
        m_repositories.casesTypeRepository->postCaseType(CaseType(0, name, tenantId).toJson(), tenantId));
    co_return co_await std::move(changing);
}

QCoro::Task<bool> CasesTypeCubit::updateCaseType(CaseType caseType)
{
    const ChangeOutcome outcome = co_await update(std::move(caseType));
    co_return outcome.ok;
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::update(CaseType caseType)
{
    if (!is<CasesTypeLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QCoro::Task<holders::ChangeOutcome> changing = changeShowingLoading(
        m_repositories.casesTypeRepository->putCaseType(caseType.id(), caseType.toJson(), m_tenant->id()));
    co_return co_await std::move(changing);
}

// Drops the outcome; a caller that needs the error text uses remove().
QCoro::Task<> CasesTypeCubit::deleteCaseType(qint64 id)
{
    co_await remove(id);
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::remove(qint64 id)
{
    if (!is<CasesTypeLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QCoro::Task<holders::ChangeOutcome> changing =
        changeShowingLoading(m_repositories.casesTypeRepository->deleteCaseType(id, m_tenant->id()));
    co_return co_await std::move(changing);
}

QVariantList CasesTypeCubit::caseTypesForQml() const
{
    // The maps are built once per published state: three reads of caseTypes between two
    // publications run caseTypeForQml over the list only at the first.
    return listPerState([this] {
        const auto *loaded = as<CasesTypeLoaded>();
        return loaded ? recordMaps(loaded->caseTypes, caseTypeForQml) : QVariantList();
    });
}

QString CasesTypeCubit::errorText() const
{
    const auto *failed = as<CasesTypeError>();
    return failed ? userErrorText(failed->error) : QString();
}

void CasesTypeCubit::startGetDataFromApi()
{
    runGuarded(getDataFromApi(), source("getDataFromApi"));
}

ChangeRequest *CasesTypeCubit::startCreateCaseType(const QString &name)
{
    return holders::track(create(name), source("createCaseType"));
}

ChangeRequest *CasesTypeCubit::startUpdateCaseType(qint64 caseTypeId, const QString &name)
{
    const CaseType *found = nullptr;
    if (const auto *loaded = as<CasesTypeLoaded>()) {
        for (const CaseType &type : loaded->caseTypes) {
            if (type.id() == caseTypeId) {
                found = &type;
                break;
            }
        }
    }
    // Answered at once without a request, both when no list is loaded and when the list has no
    // such id.
    if (!found)
        return holders::answered({false, notLoadedErrorText()});
    CaseType::Changes changes;
    changes.name = name;
    // `found` points into the current state. copyWith() makes its own value before update()
    // publishes the loading state and replaces that list.
    return holders::track(update(found->copyWith(changes)), source("updateCaseType"));
}

ChangeRequest *CasesTypeCubit::startDeleteCaseType(qint64 caseTypeId)
{
    // The id is not looked up in the list; remove() only checks that one is loaded.
    return holders::track(remove(caseTypeId), source("deleteCaseType"));
}
