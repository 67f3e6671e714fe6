/*
 * Holds the vehicles of the working tenant together with the pools, types, statuses and
 * availabilities they refer to, and loads, filters, creates, updates, deletes and imports them. A
 * load finds the tenant and then fetches all the lists together; the changes depend on the loaded
 * state and m_tenant it leaves behind. Each change copies the loaded state, shows loading, and
 * then either edits the copy or loads again. m_filter carries the last query into later reloads
 * until getDataFromApi clears it. The start methods turn QML values into typed input and run the
 * same coroutines.
 */
#include "state/vehicles_cubit/vehicles_cubit.h"

#include "reporting/guarded.h"
#include "repositories/availabilities_repository.h"
#include "repositories/general_statuses_repository.h"
#include "repositories/pools_repository.h"
#include "repositories/repository_provider.h"
#include "repositories/tenants_repository.h"
#include "repositories/vehicle_types_repository.h"
#include "repositories/vehicles_repository.h"
#include "state/holder_support/working_tenant.h"
#include "state/qml_records.h"
#include "util/errors.h"
#include "util/logging.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace {

// Cuts a lookup record down to the two keys that inputFromQml reads back. The id keeps its own
// type: text for a pool, a number for the other lookups.
template <typename Record> QVariantMap recordForQml(const Record &record)
{
    return {{QStringLiteral("id"), record.id()}, {QStringLiteral("name"), record.name()}};
}

// The first record whose name equals `name` when both are lower-cased.
template <typename Record> const Record *byName(const std::vector<Record> &records, const QString &name)
{
    // Only case is ignored: "NORTH" finds "North", but "North " with a trailing space does not.
    // The pointer returned leads into `records`, so that list must outlive its use; the import
    // searches its own copy of the state for this reason.
    const QString wanted = name.toLower();
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const Record &r) { return r.name().toLower() == wanted; });
    return it == records.end() ? nullptr : &*it;
}

// The error must not be null, since it is rethrown to learn its type. Anything not derived from
// std::exception passes through the empty handler to the fixed text at the end.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// Why a spreadsheet row was not created: a name without its record, or the service's answer.
QString rowFailure(std::exception_ptr error)
{
    // The import throws std::invalid_argument itself for a missing cell or an unknown name, with a
    // text written for the reader, so that text is used as it is. Other errors get their wording
    // from userErrorText.
    try {
        std::rethrow_exception(error);
    } catch (const std::invalid_argument &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
    }
    return userErrorText(error);
}

} // namespace

VehiclesCubit::VehiclesCubit(QObject *parent) : CubitBase(parent), Cubit(VehiclesInitial{}) {}

VehiclesCubit::VehiclesCubit(Repositories repositories, QObject *parent)
    : CubitBase(parent), Cubit(VehiclesInitial{}), m_repositories(repositories)
{
}

VehiclesCubit::Repositories VehiclesCubit::Repositories::from(RepositoryProvider &tree)
{
    return {.availabilitiesRepository = &tree.availabilities(),
            .generalStatusesRepository = &tree.generalStatuses(),
            .poolsRepository = &tree.pools(),
            .tenantsRepository = &tree.tenants(),
            .vehicleTypesRepository = &tree.vehicleTypes(),
            .vehiclesRepository = &tree.vehicles()};
}

void VehiclesCubit::componentComplete()
{
    haveRepositories(m_repositories);
    // Tested here and not in the constructor, because QML assigns declared values only after the
    // constructor has run.
    if (m_loadOnStart)
        startGetDataFromApi();
}

QCoro::Task<> VehiclesCubit::getDataFromApi()
{
    // Cleared before the load begins, so that loadLists finds no filter and asks for the full
    // list. reload differs from this method only in keeping the filter.
    m_filter.reset();
    return loadLists("getDataFromApi");
}

QCoro::Task<> VehiclesCubit::reload()
{
    return loadLists("reload");
}

QCoro::Task<> VehiclesCubit::loadLists(const char *operation)
{
    return load<VehiclesLoading, VehiclesError>(operation, [this]() -> QCoro::Task<State> {
        // Copied before the first co_await, so the whole load works with one filter. A query set
        // while the tenant is still awaited does not alter this load, but remains in m_filter for
        // the next.
        const std::optional<QString> filter = m_filter;
        if (!haveRepositories(m_repositories))
            throw std::logic_error("The vehicles have no repositories to load from");
        const Repositories r = m_repositories;
        const Tenant tenant = co_await alive(loadWorkingTenant(*r.tenantsRepository));
        m_tenant = tenant;
        logging::developer(QStringLiteral("Tenant: ") + tenant.id());
        // All five go out before the first answer is awaited.
        const QString id = tenant.id();
        auto poolsTask = r.poolsRepository->getPools(id);
        auto vehicleTypesTask = r.vehicleTypesRepository->getVehicleTypes(id);
        auto generalStatusesTask = r.generalStatusesRepository->getGeneralStatuses(id);
        auto availabilitiesTask = r.availabilitiesRepository->getAvailabilities(id);
        auto vehiclesTask = filter ? r.vehiclesRepository->getVehiclesByFilter(*filter, id)
                                   : r.vehiclesRepository->getVehicles(id);
        // Shared by the five settle calls and looked at only after the last, so that a failure in
        // one list does not end the load while other requests are still unawaited.
        std::exception_ptr first;
        // Each awaited through the guard: the holder may be gone after any of them.
        auto pools = co_await alive(holders::settle(std::move(poolsTask), first));
        auto vehicleTypes = co_await alive(holders::settle(std::move(vehicleTypesTask), first));
        auto generalStatuses = co_await alive(holders::settle(std::move(generalStatusesTask), first));
        auto availabilities = co_await alive(holders::settle(std::move(availabilitiesTask), first));
        auto vehicles = co_await alive(holders::settle(std::move(vehiclesTask), first));
        // Must stay ahead of the dereferences below: each `*` needs a result to be there, and a
        // failed request has none to give. Rethrowing makes the whole load fail, so no state with
        // only some of the lists is built.
        if (first)
            std::rethrow_exception(first);
        co_return VehiclesLoaded{.vehicles = std::move(*vehicles),
                                 .vehicleTypes = std::move(*vehicleTypes),
                                 .pools = std::move(*pools),
                                 .availabilities = std::move(*availabilities),
                                 .generalStatuses = std::move(*generalStatuses)};
    });
}

QCoro::Task<> VehiclesCubit::filterVehiclesList(QString query)
{
    // Without a loaded list the query is dropped silently and m_filter keeps its old value. This
    // also holds while a change has the state at loading.
    const VehiclesLoaded *current = as<VehiclesLoaded>();
    if (!current || !m_tenant)
        co_return;
    // In force for the reloads that follow a create or an import; the empty query lists everything.
    m_filter = query.isEmpty() ? std::nullopt : std::optional<QString>(query);
    // The lambda takes its own copy of the loaded state, since `current` must not be read once the
    // state has moved to loading. The lookup lists are reused from that copy and only the vehicles
    // are fetched again.
    QCoro::Task<> loading = load<VehiclesLoading, VehiclesError>(
        "filterVehiclesList",
        [this, previous = *current, query, tenantId = m_tenant->id()]() mutable -> QCoro::Task<State> {
            // An empty query still goes through getVehiclesByFilter here, whereas a later reload
            // finds m_filter unset and calls getVehicles.
            previous.vehicles = co_await alive(m_repositories.vehiclesRepository->getVehiclesByFilter(query, tenantId));
            co_return std::move(previous);
        });
    co_await std::move(loading);
}

QCoro::Task<bool> VehiclesCubit::createVehicle(VehicleInput input)
{
    const ChangeOutcome outcome = co_await create(std::move(input));
    co_return outcome.ok;
}

QCoro::Task<VehiclesCubit::ChangeOutcome> VehiclesCubit::create(VehicleInput input)
{
    const VehiclesLoaded *current = as<VehiclesLoaded>();
    if (!current || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    // Copied before emitState replaces the state that `current` points into; after the next line
    // only the copy may be used.
    const VehiclesLoaded previous = *current;
    emitState(VehiclesLoading{});
    const QString tenantId = m_tenant->id();
    // Built by hand: "Type" with a capital T and no "Id", unlike the record's own writer.
    json::Object body;
    body.insert(QStringLiteral("DisplayName"), input.displayName);
    body.insert(QStringLiteral("LicencePlate"), input.licencePlate);
    body.insert(QStringLiteral("VIN"), input.vin);
    body.insert(QStringLiteral("Model"), input.model);
    body.insert(QStringLiteral("Type"), input.type);
    body.insert(QStringLiteral("TenantId"), tenantId);
    body.insert(QStringLiteral("PoolId"), input.pool.id());
    // Pool ids are text already; the other three ids are numbers and are sent as text, so id 12
    // goes out as "12".
    body.insert(QStringLiteral("VehicleTypeId"), QString::number(input.vehicleType.id()));
    body.insert(QStringLiteral("GeneralStatusId"), QString::number(input.generalStatus.id()));
    body.insert(QStringLiteral("AvailabilityId"), QString::number(input.availability.id()));
    // On failure the list stays as it was, so the dialog can be corrected and sent again.
    QCoro::Task<holders::ChangeOutcome> changing = change(
        m_repositories.vehiclesRepository->postVehicle(std::move(body), tenantId),
        [](VehiclesCubit &holder) { return holder.reload(); },
        [](VehiclesCubit &holder) { return holder.getDataFromApi(); }, previous);
    // The success step is reload, which keeps the filter in force. A new vehicle that the query
    // does not match is therefore created without showing up in the list afterwards.
    co_return co_await std::move(changing);
}

QCoro::Task<bool> VehiclesCubit::updateVehicle(VehicleInput input, Vehicle vehicle)
{
    const ChangeOutcome outcome = co_await update(std::move(input), std::move(vehicle));
    co_return outcome.ok;
}

QCoro::Task<VehiclesCubit::ChangeOutcome> VehiclesCubit::update(VehicleInput input, Vehicle vehicle)
{
    const VehiclesLoaded *current = as<VehiclesLoaded>();
    if (!current || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    // Not const, unlike the copy in create: the success step writes the new record into it and
    // then moves it into the state.
    VehiclesLoaded previous = *current;
    emitState(VehiclesLoading{});
    const QString tenantId = m_tenant->id();
    // An index, with the list size standing for "not found". Among three vehicles the second gives
    // 1 and an unknown id gives 3, which the success step recognises by comparing with the size.
    const auto position = std::find_if(previous.vehicles.begin(), previous.vehicles.end(),
                                       [&](const Vehicle &v) { return v.id() == vehicle.id(); }) -
                          previous.vehicles.begin();
    // The names go in along with the ids, because this record is placed in the shown list without
    // a new load. With the ids alone, the record would lack the names chosen in the form.
    const Vehicle updated = vehicle.copyWith({.id = vehicle.id(),
                                              .displayName = input.displayName,
                                              .licencePlate = input.licencePlate,
                                              .vin = input.vin,
                                              .model = input.model,
                                              .type = input.type,
                                              .tenantId = {},
                                              .poolId = input.pool.id(),
                                              .vehicleTypeId = input.vehicleType.id(),
                                              .generalStatusId = input.generalStatus.id(),
                                              .availabilityId = input.availability.id(),
                                              .poolName = input.pool.name(),
                                              .vehicleTypeName = input.vehicleType.name(),
                                              .generalStatusName = input.generalStatus.name(),
                                              .availability = input.availability.name()});
    // The success step refers to `previous`, `position` and `updated` in this coroutine's frame.
    // That works because the task is awaited below, before the frame ends; it must not be started
    // and left to run on its own.
    QCoro::Task<holders::ChangeOutcome> changing = change(
        m_repositories.vehiclesRepository->putVehicle(updated.toMap(), tenantId, updated.id()),
        [&](VehiclesCubit &holder) -> QCoro::Task<> {
            if (position < qsizetype(previous.vehicles.size())) {
                previous.vehicles[size_t(position)] = updated;
                // The changed list may equal the one shown: the initial state first, so that views redraw.
                holder.emitState(VehiclesInitial{});
                // `previous` is given away here, so nothing later in this step may read it.
                holder.emitState(std::move(previous));
            } else {
                // Accepted by the service, but no longer listed here: show what the service has now.
                co_await holder.reload();
            }
            logging::developer(QStringLiteral("Successfuly updated vehicle"));
        },
        [](VehiclesCubit &holder) { return holder.getDataFromApi(); }, previous);
    co_return co_await std::move(changing);
}

QCoro::Task<> VehiclesCubit::deleteVehicle(QString id)
{
    co_await remove(std::move(id));
}

QCoro::Task<VehiclesCubit::ChangeOutcome> VehiclesCubit::remove(QString id)
{
    const VehiclesLoaded *current = as<VehiclesLoaded>();
    if (!current || !m_tenant)
        co_return ChangeOutcome{false, notLoadedErrorText()};
    VehiclesLoaded previous = *current;
    emitState(VehiclesLoading{});
    const QString tenantId = m_tenant->id();
    // On failure the list stays as it was; the screen tells why.
    QCoro::Task<holders::ChangeOutcome> changing = change(
        m_repositories.vehiclesRepository->deleteVehicle(tenantId, id),
        [&](VehiclesCubit &holder) -> QCoro::Task<> {
            // Searched only once the service has accepted the delete, so that until then
            // `previous` still holds the complete list.
            const auto it = std::find_if(previous.vehicles.begin(), previous.vehicles.end(),
                                         [&](const Vehicle &v) { return v.id() == id; });
            if (it != previous.vehicles.end()) {
                previous.vehicles.erase(it);
                holder.emitState(std::move(previous));
            } else {
                // The id is not checked against the list before the request is sent, so the
                // service may accept one that is not shown here. There is nothing to erase then,
                // and the list is fetched again.
                co_await holder.reload();
            }
        },
        [](VehiclesCubit &holder) { return holder.getDataFromApi(); }, previous);
    co_return co_await std::move(changing);
}

// Sends the rows one after another and goes on past a failing row. Of five rows where the second
// and fourth fail, three are added to `created` and `skipped` receives the indexes 1 and 3. When
// no list is loaded, nothing is sent and no row is reported as skipped.
QCoro::Task<VehiclesCubit::ImportResult> VehiclesCubit::importVehicle(std::vector<json::Object> rows)
{
    ImportResult result;
    const VehiclesLoaded *current = as<VehiclesLoaded>();
    if (!current || !m_tenant)
        co_return result;
    const VehiclesLoaded previous = *current;
    // The holder may be destroyed while a post is awaited, and the remaining rows are still sent.
    // From the first co_await on, the loop therefore uses only locals: the rows, the copied state,
    // the tenant id and the repository reference. Reading a member inside the loop would break
    // this. The repository itself has to outlive the import.
    QPointer<VehiclesCubit> self(this);
    emitState(VehiclesLoading{});
    const QString tenantId = m_tenant->id();
    VehiclesRepository &vehicles = *m_repositories.vehiclesRepository;
    try {
        for (size_t index = 0; index < rows.size(); ++index) {
            json::Object &row = rows[index];
            std::exception_ptr error;
            try {
                // The sheet carries names in the columns called after ids, so "PoolId" arrives
                // holding the name of a pool. A missing cell, or one that is not text, rejects the
                // row, so a numeric cell is refused too.
                const auto nameUnder = [&](const QString &key) {
                    const json::Value *value = row.find(key);
                    if (!value || !value->isString())
                        throw std::invalid_argument(("the row has no " + key).toStdString());
                    return value->toString();
                };
                const auto missing = [](const QString &what, const QString &name) {
                    return std::invalid_argument(("no " + what + " is named \"" + name + "\"").toStdString());
                };
                const QString poolName = nameUnder(QStringLiteral("PoolId"));
                const Pool *pool = byName(previous.pools, poolName);
                if (!pool)
                    throw missing(QStringLiteral("pool"), poolName);
                const QString typeName = nameUnder(QStringLiteral("VehicleTypeId"));
                const VehicleType *vehicleType = byName(previous.vehicleTypes, typeName);
                if (!vehicleType)
                    throw missing(QStringLiteral("vehicle type"), typeName);
                const QString statusName = nameUnder(QStringLiteral("GeneralStatusId"));
                const GeneralStatus *status = byName(previous.generalStatuses, statusName);
                if (!status)
                    throw missing(QStringLiteral("general status"), statusName);
                const QString availabilityName = nameUnder(QStringLiteral("AvailabilityId"));
                const Availability *availability = byName(previous.availabilities, availabilityName);
                if (!availability)
                    throw missing(QStringLiteral("availability"), availabilityName);
                // Reached only when all four names were found, so a rejected row still holds the
                // names it came with. The ids are written under the same keys, in the form create
                // uses: the pool's as it is, the others as text.
                row.insert(QStringLiteral("PoolId"), pool->id());
                row.insert(QStringLiteral("VehicleTypeId"), QString::number(vehicleType->id()));
                row.insert(QStringLiteral("GeneralStatusId"), QString::number(status->id()));
                row.insert(QStringLiteral("AvailabilityId"), QString::number(availability->id()));
                logging::ilog(json::displayText(row));
                // Awaited before the next row begins, so there is one post at a time, in sheet
                // order. The count below rises only if this returns without throwing.
                co_await vehicles.postVehicle(row, tenantId);
                ++result.created;
            } catch (...) {
                // Catches the failed name lookups as well as a refused post, so that one bad row
                // does not end the import.
                error = std::current_exception();
            }
            if (error) {
                const QString reason = rowFailure(error);
                // The log counts rows from 1 and the result from 0: the row at index 2 is logged
                // as row 3 and reported as 2.
                logging::elog(QStringLiteral("Vehicle not imported (row %1): %2").arg(index + 1).arg(reason));
                result.skipped.push_back(SkippedRow{int(index), reason});
            }
        }
        // The state has been loading since before the first row, and the loop emits nothing. This
        // reload is what brings the list back, so it is needed even when every row was skipped. It
        // keeps the filter in force.
        if (self)
            co_await self->reload();
    } catch (...) {
        // An error that gets past the handling of single rows is only logged, and the caller still
        // receives what was counted up to then.
        logging::elog(describe(std::current_exception()));
    }
    co_return result;
}

// The pointer leads into the current state and must not be used after the next state change. Null
// means either that nothing is loaded or that the id is not in the list, which may be a filtered
// one.
const Vehicle *VehiclesCubit::loadedVehicle(const QString &id) const
{
    const VehiclesLoaded *loaded = as<VehiclesLoaded>();
    if (!loaded)
        return nullptr;
    const auto it = std::find_if(loaded->vehicles.begin(), loaded->vehicles.end(),
                                 [&](const Vehicle &v) { return v.id() == id; });
    return it == loaded->vehicles.end() ? nullptr : &*it;
}

// The member pointer chooses the list and also settles the record type: &VehiclesLoaded::pools
// makes Record a Pool. One body thus serves the four lookup lists below, each reduced to id and
// name.
template <typename Record> QVariantList VehiclesCubit::lookupForQml(std::vector<Record> VehiclesLoaded::*list) const
{
    const VehiclesLoaded *loaded = as<VehiclesLoaded>();
    return loaded ? recordMaps(loaded->*list, recordForQml<Record>) : QVariantList();
}

QVariantList VehiclesCubit::poolsForQml() const
{
    return listPerState([this] { return lookupForQml(&VehiclesLoaded::pools); });
}
QVariantList VehiclesCubit::vehicleTypesForQml() const
{
    return listPerState([this] { return lookupForQml(&VehiclesLoaded::vehicleTypes); });
}
QVariantList VehiclesCubit::generalStatusesForQml() const
{
    return listPerState([this] { return lookupForQml(&VehiclesLoaded::generalStatuses); });
}
QVariantList VehiclesCubit::availabilitiesForQml() const
{
    return listPerState([this] { return lookupForQml(&VehiclesLoaded::availabilities); });
}

// Zero stands both for an empty list and for a state that is not loaded, so a caller that needs
// the difference must look at the state.
int VehiclesCubit::vehicleCount() const
{
    const VehiclesLoaded *loaded = as<VehiclesLoaded>();
    return loaded ? int(loaded->vehicles.size()) : 0;
}

QString VehiclesCubit::errorText() const
{
    const VehiclesError *failed = as<VehiclesError>();
    return failed ? userErrorText(failed->error) : QString();
}

QVariantMap VehiclesCubit::vehicleById(const QString &id) const
{
    const Vehicle *vehicle = loadedVehicle(id);
    // An unknown id gives an empty map, without even the "id" key, by which a caller can tell it
    // from a vehicle whose fields are blank.
    if (!vehicle)
        return {};
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    // A lookup the vehicle does not have becomes an invalid QVariant, which QML sees as undefined,
    // while an unset text above becomes an empty string.
    const auto record = [](const auto &lookup) -> QVariant {
        return lookup ? QVariant(recordForQml(*lookup)) : QVariant();
    };
    return {{QStringLiteral("id"), vehicle->id()},
            {QStringLiteral("displayName"), text(vehicle->displayName())},
            {QStringLiteral("licencePlate"), text(vehicle->licencePlate())},
            {QStringLiteral("vin"), text(vehicle->vin())},
            {QStringLiteral("model"), text(vehicle->model())},
            {QStringLiteral("type"), text(vehicle->type())},
            {QStringLiteral("pool"), record(vehicle->pool())},
            {QStringLiteral("vehicleType"), record(vehicle->vehicleType())},
            {QStringLiteral("generalStatus"), record(vehicle->generalStatus())},
            {QStringLiteral("availability"), record(vehicle->availabilityObject())}};
}

// Reads the keys that vehicleById writes, so a form can be filled from that map and sent back.
// Nothing is rejected here: a missing text becomes empty, and a missing record turns into an empty
// map, which gives id 0, or an empty id for the pool, and an empty name.
VehiclesCubit::VehicleInput VehiclesCubit::inputFromQml(const QVariantMap &fields)
{
    const auto text = [&](const char *key) { return fields.value(QLatin1String(key)).toString(); };
    const auto record = [&](const char *key) { return fields.value(QLatin1String(key)).toMap(); };
    const QVariantMap pool = record("pool");
    const QVariantMap vehicleType = record("vehicleType");
    const QVariantMap status = record("generalStatus");
    const QVariantMap availability = record("availability");
    const QString idKey = QStringLiteral("id"), nameKey = QStringLiteral("name");
    // Designated initializers have to follow the order in which the struct declares its fields, so
    // a new field must be put in at its declared place.
    return VehicleInput{
        .availability = Availability(availability.value(idKey).toLongLong(), availability.value(nameKey).toString()),
        .displayName = text("displayName"),
        .generalStatus = GeneralStatus(status.value(idKey).toLongLong(), status.value(nameKey).toString()),
        .licencePlate = text("licencePlate"),
        .model = text("model"),
        .pool = Pool(pool.value(idKey).toString(), pool.value(nameKey).toString(), QString()),
        .type = text("type"),
        .vehicleType = VehicleType(vehicleType.value(idKey).toLongLong(), vehicleType.value(nameKey).toString(),
                                   QString()),
        .vin = text("vin"),
    };
}

// Hands no request back to QML; a failed load shows through the error state and errorText.
void VehiclesCubit::startGetDataFromApi()
{
    runGuarded(getDataFromApi(), source("getDataFromApi"));
}

void VehiclesCubit::startFilterVehiclesList(const QString &query)
{
    runGuarded(filterVehiclesList(query), source("filterVehiclesList"));
}

ChangeRequest *VehiclesCubit::startCreateVehicle(const QVariantMap &fields)
{
    return holders::track(create(inputFromQml(fields)), source("createVehicle"));
}

ChangeRequest *VehiclesCubit::startUpdateVehicle(const QString &vehicleId, const QVariantMap &fields)
{
    const Vehicle *vehicle = loadedVehicle(vehicleId);
    if (!vehicle) {
        // Keeps two cases apart: the list is loaded but the vehicle has left it, or there is no
        // loaded list at all. Neither sends a request.
        return holders::answered({false, is<VehiclesLoaded>() ? QStringLiteral("The vehicle is no longer listed.")
                                                             : notLoadedErrorText()});
    }
    // update takes the vehicle by value, so the record is copied before the coroutine replaces the
    // state that `vehicle` points into.
    return holders::track(update(inputFromQml(fields), *vehicle), source("updateVehicle"));
}

ChangeRequest *VehiclesCubit::startDeleteVehicle(const QString &vehicleId)
{
    // No lookup comes first, unlike in the update: remove needs only the id, and itself answers
    // when nothing is loaded.
    return holders::track(remove(vehicleId), source("deleteVehicle"));
}

ChangeRequest *VehiclesCubit::startImportVehicle(const QVariantList &rows)
{
    // The keys of an imported row, spelled as in the body that create builds, except that TenantId
    // is not among them. The last four arrive holding names, which importVehicle replaces with
    // ids.
    static const QStringList columns{QStringLiteral("DisplayName"),   QStringLiteral("LicencePlate"),
                                     QStringLiteral("VIN"),           QStringLiteral("Type"),
                                     QStringLiteral("Model"),         QStringLiteral("PoolId"),
                                     QStringLiteral("VehicleTypeId"), QStringLiteral("GeneralStatusId"),
                                     QStringLiteral("AvailabilityId")};
    return holders::trackImport(
        holders::importCounts<&SkippedRow::row>(importVehicle(holders::recordsFromQml(rows, columns))),
        source("importVehicle"));
}
