#include "state/cases_type_cubit/cases_type_cubit.h"

#include "repositories/cases_type_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>

namespace {

QVariantMap caseTypeForQml(const CaseType &type)
{
    return {{QStringLiteral("id"), type.id()},
            {QStringLiteral("name"), type.name()},
            {QStringLiteral("tenantId"), type.tenantId()}};
}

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

} // namespace

CasesTypeCubit::CasesTypeCubit(QObject *parent) : CubitBase(parent), Cubit(CasesTypeInitial{}) {}

CasesTypeCubit::CasesTypeCubit(CasesTypeRepository &casesTypeRepository, TenantsRepository &tenantsRepository,
                               QObject *parent)
    : CubitBase(parent), Cubit(CasesTypeInitial{}), m_casesTypeRepository(&casesTypeRepository),
      m_tenantsRepository(&tenantsRepository)
{
}

void CasesTypeCubit::componentComplete()
{
    findRepositories();
}

bool CasesTypeCubit::findRepositories()
{
    if (m_casesTypeRepository)
        return true;
    if (RepositoryProvider *tree = holders::findRepositories(this)) {
        m_casesTypeRepository = &tree->caseTypes();
        m_tenantsRepository = &tree->tenants();
    }
    return m_casesTypeRepository != nullptr;
}

QCoro::Task<> CasesTypeCubit::getDataFromApi()
{
    QPointer<CasesTypeCubit> self(this);
    emitState(CasesTypeLoading{});
    std::exception_ptr error;
    try {
        if (!findRepositories())
            throw std::logic_error("The case types have no repository to load from");
        CasesTypeRepository &types = *m_casesTypeRepository;
        const Tenant tenant = co_await loadWorkingTenant(*m_tenantsRepository);
        if (!self)
            co_return;
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        logging::console(QStringLiteral("Tenant: ") + tenant.id());
        std::vector<CaseType> list = co_await types.getCaseTypes(tenant.id());
        if (!self)
            co_return;
        emitState(CasesTypeLoaded{std::move(list)});
    } catch (...) {
        error = std::current_exception();
    }
    if (error && self) {
        printError(error);
        emitState(CasesTypeError{error, QStringLiteral("CasesTypeCubit.getDataFromApi")});
    }
}

QCoro::Task<bool> CasesTypeCubit::createCaseType(QString name)
{
    const ChangeOutcome outcome = co_await create(std::move(name));
    co_return outcome.ok;
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::create(QString name)
{
    const auto *loaded = as<CasesTypeLoaded>();
    if (!loaded || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<CasesTypeCubit> self(this);
    CasesTypeLoaded before = *loaded;
    const QString tenantId = m_tenant->id();
    emitState(CasesTypeLoading{});
    const std::exception_ptr error = (co_await attempt(
        m_casesTypeRepository->postCaseType(CaseType(0, name, tenantId).toJson(), tenantId))).error;
    if (error) {
        printError(error);
        // The list stays as it was; the dialog that asked shows the failure.
        if (self)
            self->emitState(std::move(before));
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (self)
        co_await self->getDataFromApi();
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<bool> CasesTypeCubit::updateCaseType(CaseType caseType)
{
    const ChangeOutcome outcome = co_await update(std::move(caseType));
    co_return outcome.ok;
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::update(CaseType caseType)
{
    const auto *loaded = as<CasesTypeLoaded>();
    if (!loaded || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<CasesTypeCubit> self(this);
    CasesTypeLoaded before = *loaded;
    const QString tenantId = m_tenant->id();
    emitState(CasesTypeLoading{});
    const std::exception_ptr error = (co_await attempt(
        m_casesTypeRepository->putCaseType(caseType.id(), caseType.toJson(), tenantId))).error;
    if (error) {
        printError(error);
        if (self)
            self->emitState(std::move(before));
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (self)
        co_await self->getDataFromApi();
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<> CasesTypeCubit::deleteCaseType(qint64 id)
{
    co_await remove(id);
}

QCoro::Task<CasesTypeCubit::ChangeOutcome> CasesTypeCubit::remove(qint64 id)
{
    if (!is<CasesTypeLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<CasesTypeCubit> self(this);
    CasesTypeLoaded before = *as<CasesTypeLoaded>();
    const QString tenantId = m_tenant->id();
    emitState(CasesTypeLoading{});
    const std::exception_ptr error = (co_await attempt(m_casesTypeRepository->deleteCaseType(id, tenantId))).error;
    if (error) {
        printError(error);
        // The list stays as it was; the screen tells why (a type still in use is refused).
        if (self)
            self->emitState(std::move(before));
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (self)
        co_await self->getDataFromApi();
    co_return ChangeOutcome{true, QString()};
}

QVariantList CasesTypeCubit::caseTypesForQml() const
{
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
    runGuarded(getDataFromApi(), QStringLiteral("CasesTypeCubit.getDataFromApi"));
}

int CasesTypeCubit::startCreateCaseType(const QString &name)
{
    return holders::reportChange(this, ++m_nextTicket, create(name), QStringLiteral("CasesTypeCubit.createCaseType"));
}

int CasesTypeCubit::startUpdateCaseType(qint64 caseTypeId, const QString &name)
{
    const int ticket = ++m_nextTicket;
    const CaseType *found = nullptr;
    if (const auto *loaded = as<CasesTypeLoaded>()) {
        for (const CaseType &type : loaded->caseTypes) {
            if (type.id() == caseTypeId) {
                found = &type;
                break;
            }
        }
    }
    if (!found) {
        holders::finishLater(QPointer<CasesTypeCubit>(this), ticket, {false, notLoadedErrorText()});
        return ticket;
    }
    CaseType::Changes changes;
    changes.name = name;
    return holders::reportChange(this, ticket, update(found->copyWith(changes)),
                                 QStringLiteral("CasesTypeCubit.updateCaseType"));
}

int CasesTypeCubit::startDeleteCaseType(qint64 caseTypeId)
{
    return holders::reportChange(this, ++m_nextTicket, remove(caseTypeId),
                                 QStringLiteral("CasesTypeCubit.deleteCaseType"));
}
