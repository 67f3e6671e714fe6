#include "state/vehicle_types_cubit/vehicle_types_cubit.h"

#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicle_types_repository.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/logging.h"

#include <QPointer>

VehicleTypesCubit::VehicleTypesCubit(QObject *parent) : CubitBase(parent), Cubit(VehicleTypesInitial{}) {}

VehicleTypesCubit::VehicleTypesCubit(VehicleTypesRepository &vehicleTypesRepository,
                                     TenantsRepository &tenantsRepository, QObject *parent)
    : CubitBase(parent), Cubit(VehicleTypesInitial{}), m_vehicleTypesRepository(&vehicleTypesRepository),
      m_tenantsRepository(&tenantsRepository)
{
}

void VehicleTypesCubit::componentComplete()
{
    findRepositories();
}

bool VehicleTypesCubit::findRepositories()
{
    if (m_vehicleTypesRepository)
        return true;
    if (RepositoryProvider *tree = holders::findRepositories(this)) {
        m_vehicleTypesRepository = &tree->vehicleTypes();
        m_tenantsRepository = &tree->tenants();
    }
    return m_vehicleTypesRepository != nullptr;
}

QCoro::Task<> VehicleTypesCubit::getDataFromApi()
{
    QPointer<VehicleTypesCubit> self(this);
    emitState(VehicleTypesLoading{});
    std::exception_ptr error;
    try {
        if (!findRepositories())
            throw std::logic_error("The vehicle types have no repository to load from");
        VehicleTypesRepository &types = *m_vehicleTypesRepository;
        const Tenant tenant = co_await loadWorkingTenant(*m_tenantsRepository);
        if (!self)
            co_return;
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        std::vector<VehicleType> list = co_await types.getVehicleTypes(tenant.id());
        if (!self)
            co_return;
        emitState(VehicleTypesLoaded{std::move(list)});
    } catch (...) {
        error = std::current_exception();
    }
    if (error && self)
        emitState(VehicleTypesError{error, QStringLiteral("VehicleTypesCubit.getDataFromApi")});
}

QCoro::Task<bool> VehicleTypesCubit::createVehicleType(QString name)
{
    const ChangeOutcome outcome = co_await create(std::move(name));
    co_return outcome.ok;
}

QCoro::Task<VehicleTypesCubit::ChangeOutcome> VehicleTypesCubit::create(QString name)
{
    if (!is<VehicleTypesLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<VehicleTypesCubit> self(this);
    const QString tenantId = m_tenant->id();
    const std::exception_ptr error = (co_await attempt(
        m_vehicleTypesRepository->postVehicleType(namedRecordBody(name, tenantId), tenantId))).error;
    if (error) {
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (self)
        co_await self->getDataFromApi();
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<bool> VehicleTypesCubit::updateVehicleType(QString name, VehicleType vehicleType)
{
    const ChangeOutcome outcome = co_await update(std::move(name), std::move(vehicleType));
    co_return outcome.ok;
}

QCoro::Task<VehicleTypesCubit::ChangeOutcome> VehicleTypesCubit::update(QString name, VehicleType vehicleType)
{
    if (!is<VehicleTypesLoaded>() || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<VehicleTypesCubit> self(this);
    const QString tenantId = m_tenant->id();
    const VehicleType renamed = vehicleType.copyWith({.id = vehicleType.id(), .name = name, .tenantId = {}});
    const std::exception_ptr error = (co_await attempt(
        m_vehicleTypesRepository->putVehicleType(renamed.toMap(), tenantId, renamed.id()))).error;
    if (error) {
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    if (self) {
        co_await self->getDataFromApi();
        logging::developer(QStringLiteral("Successfuly updated vehicletype"));
    }
    co_return ChangeOutcome{true, QString()};
}

QCoro::Task<> VehicleTypesCubit::deleteVehicleType()
{
    co_await remove();
}

QCoro::Task<VehicleTypesCubit::ChangeOutcome> VehicleTypesCubit::remove()
{
    if (!is<VehicleTypesLoaded>() || !m_tenant || m_selectedVehicleType.id() == 0)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    QPointer<VehicleTypesCubit> self(this);
    const QString tenantId = m_tenant->id();
    const qint64 id = m_selectedVehicleType.id();
    const std::exception_ptr error = (co_await attempt(m_vehicleTypesRepository->deleteVehicleType(tenantId, id))).error;
    if (!self)
        co_return ChangeOutcome{!error, userErrorText(error)};
    if (error) {
        // The list stays; the screen tells why (a type still in use is refused).
        const ChangeOutcome failed = co_await holders::changeFailed(self, error);
        co_return failed;
    }
    // The type is gone: a second "Delete type" must send nothing.
    if (m_selectedVehicleType.id() == id) {
        m_selectedVehicleType = VehicleType();
        emit selectedVehicleTypeChanged();
    }
    co_await self->getDataFromApi();
    co_return ChangeOutcome{true, QString()};
}

bool VehicleTypesCubit::selectVehicleType(const VehicleType &vehicleType)
{
    if (!(vehicleType == m_selectedVehicleType)) {
        m_selectedVehicleType = vehicleType;
        emit selectedVehicleTypeChanged();
    }
    return true;
}

const VehicleType *VehicleTypesCubit::loadedVehicleType(qint64 id) const
{
    if (const auto *loaded = as<VehicleTypesLoaded>()) {
        for (const VehicleType &type : loaded->vehicleTypes) {
            if (type.id() == id)
                return &type;
        }
    }
    return nullptr;
}

QVariantList VehicleTypesCubit::vehicleTypesForQml() const
{
    return listPerState([this] {
        const auto *loaded = as<VehicleTypesLoaded>();
        return loaded ? recordMaps(loaded->vehicleTypes) : QVariantList();
    });
}

QVariantMap VehicleTypesCubit::selectedVehicleTypeForQml() const
{
    return recordMap(m_selectedVehicleType);
}

QString VehicleTypesCubit::errorText() const
{
    const auto *failed = as<VehicleTypesError>();
    return failed ? userErrorText(failed->error) : QString();
}

void VehicleTypesCubit::startGetDataFromApi()
{
    runGuarded(getDataFromApi(), QStringLiteral("VehicleTypesCubit.getDataFromApi"));
}

int VehicleTypesCubit::startCreateVehicleType(const QString &name)
{
    return holders::reportChange(this, ++m_nextTicket, create(name),
                                 QStringLiteral("VehicleTypesCubit.createVehicleType"));
}

int VehicleTypesCubit::startUpdateVehicleType(const QString &name, qint64 vehicleTypeId)
{
    const int ticket = ++m_nextTicket;
    const VehicleType *type = loadedVehicleType(vehicleTypeId);
    if (!type) {
        holders::finishLater(QPointer<VehicleTypesCubit>(this), ticket, {false, notLoadedErrorText()});
        return ticket;
    }
    return holders::reportChange(this, ticket, update(name, *type),
                                 QStringLiteral("VehicleTypesCubit.updateVehicleType"));
}

int VehicleTypesCubit::startDeleteVehicleType()
{
    return holders::reportChange(this, ++m_nextTicket, remove(),
                                 QStringLiteral("VehicleTypesCubit.deleteVehicleType"));
}

bool VehicleTypesCubit::selectVehicleTypeById(qint64 vehicleTypeId)
{
    const VehicleType *type = loadedVehicleType(vehicleTypeId);
    return type ? selectVehicleType(*type) : false;
}
