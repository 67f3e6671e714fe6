/*
 * Holds the vehicle types of the working tenant as one state that is initial, loading, loaded or
 * failed, and runs the service calls that change it. A load finds the tenant first, keeps it in
 * m_tenant and then fetches that tenant's types; create, update and remove refuse to send anything
 * until a loaded state and a tenant are both there. After a successful change the list is loaded
 * again rather than patched here. The selection lives beside the state, is left alone by a load,
 * and is what the delete acts on. The start methods let QML run the same coroutines.
 */
#include "state/vehicle_types_cubit/vehicle_types_cubit.h"

#include "reporting/guarded.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicle_types_repository.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/logging.h"

VehicleTypesCubit::VehicleTypesCubit(QObject *parent) : CubitBase(parent), Cubit(VehicleTypesInitial{}) {}

VehicleTypesCubit::VehicleTypesCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(VehicleTypesInitial{}), m_repositories(repositories)
{
}

VehicleTypesCubit::Repositories VehicleTypesCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.vehicleTypesRepository = &tree.vehicleTypes(), .tenantsRepository = &tree.tenants()};
}

// QML calls this after the declared properties are set. No load starts here, so a view has to call
// startGetDataFromApi itself.
void VehicleTypesCubit::componentComplete()
{
    haveRepositories(m_repositories);
}

QCoro::Task<> VehicleTypesCubit::getDataFromApi()
{
    return load<VehicleTypesLoading, VehicleTypesError>("getDataFromApi", [this]() -> QCoro::Task<State> {
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The vehicle types have no repository to load from");
        const Repositories r = m_repositories;
        const Tenant tenant = co_await alive(loadWorkingTenant(*r.tenantsRepository));
        // Stored before the types are fetched: if that second call fails, the tenant is known
        // although no list is loaded. This is why the changes below test both the state and the
        // tenant.
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        std::vector<VehicleType> list = co_await alive(r.vehicleTypesRepository->getVehicleTypes(tenant.id()));
        co_return VehicleTypesLoaded{std::move(list)};
    });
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
    const QString tenantId = m_tenant->id();
    QCoro::Task<holders::ChangeOutcome> changing = changeThenReload(
        m_repositories.vehicleTypesRepository->postVehicleType(namedRecordBody(name, tenantId), tenantId));
    co_return co_await std::move(changing);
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
    const QString tenantId = m_tenant->id();
    // The id is passed on unchanged, because it also addresses the record in the put call below.
    const VehicleType renamed = vehicleType.copyWith({.id = vehicleType.id(), .name = name, .tenantId = {}});
    QCoro::Task<holders::ChangeOutcome> changing =
        change(m_repositories.vehicleTypesRepository->putVehicleType(renamed.toMap(), tenantId, renamed.id()),
               [](VehicleTypesCubit &holder) -> QCoro::Task<> {
                   co_await holder.getDataFromApi();
                   logging::developer(QStringLiteral("Successfuly updated vehicletype"));
               });
    co_return co_await std::move(changing);
}

QCoro::Task<> VehicleTypesCubit::deleteVehicleType()
{
    co_await remove();
}

QCoro::Task<VehicleTypesCubit::ChangeOutcome> VehicleTypesCubit::remove()
{
    // Id 0 stands for no selection, so a delete without one sends nothing and gets the same answer
    // as a delete before the load.
    if (!is<VehicleTypesLoaded>() || !m_tenant || m_selectedVehicleType.id() == 0)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    const QString tenantId = m_tenant->id();
    // Taken by value, because the selection may change while the request is under way. If type 5
    // is being deleted and type 7 is picked meanwhile, the success step compares 7 with 5 and
    // leaves the new selection alone.
    const qint64 id = m_selectedVehicleType.id();
    // On failure the list stays; the screen tells why (a type still in use is refused).
    QCoro::Task<holders::ChangeOutcome> changing =
        change(m_repositories.vehicleTypesRepository->deleteVehicleType(tenantId, id), [id](VehicleTypesCubit &holder) {
            // The type is gone: a second "Delete type" must send nothing.
            if (holder.m_selectedVehicleType.id() == id) {
                holder.m_selectedVehicleType = VehicleType();
                emit holder.selectedVehicleTypeChanged();
            }
            return holder.getDataFromApi();
        });
    co_return co_await std::move(changing);
}

// The signal goes out only when the record differs by value. The result is true even when nothing
// changed, so selectVehicleTypeById can use it to mean that the type was found.
bool VehicleTypesCubit::selectVehicleType(const VehicleType &vehicleType)
{
    if (!(vehicleType == m_selectedVehicleType)) {
        m_selectedVehicleType = vehicleType;
        emit selectedVehicleTypeChanged();
    }
    return true;
}

// The pointer leads into the list of the current state, so it must not be kept across a state
// change; the callers here copy the record at once.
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
    runGuarded(getDataFromApi(), source("getDataFromApi"));
}

ChangeRequest *VehicleTypesCubit::startCreateVehicleType(const QString &name)
{
    return holders::track(create(name), source("createVehicleType"));
}

ChangeRequest *VehicleTypesCubit::startUpdateVehicleType(const QString &name, qint64 vehicleTypeId)
{
    const VehicleType *type = loadedVehicleType(vehicleTypeId);
    // An id that is not in the loaded list is answered with the same text as a list that is not
    // loaded, and no request is sent.
    if (!type)
        return holders::answered({false, notLoadedErrorText()});
    return holders::track(update(name, *type), source("updateVehicleType"));
}

ChangeRequest *VehicleTypesCubit::startDeleteVehicleType()
{
    return holders::track(remove(), source("deleteVehicleType"));
}

bool VehicleTypesCubit::selectVehicleTypeById(qint64 vehicleTypeId)
{
    const VehicleType *type = loadedVehicleType(vehicleTypeId);
    return type ? selectVehicleType(*type) : false;
}
