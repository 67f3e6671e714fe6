#pragma once

#include "json/json.h"
#include "models/organisation.h"
#include "state/cubit.h"
#include "state/holder_support/change_request.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/vehicles_cubit/vehicles_state.h"

#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class AvailabilitiesRepository;
class GeneralStatusesRepository;
class PoolsRepository;
class RepositoryProvider;
class TenantsRepository;
class VehicleTypesRepository;
class VehiclesRepository;

// The vehicles of the working tenant with the four lookup lists that go with them (pools, vehicle
// types, general statuses, availabilities): loads them, narrows the vehicles by a filter query,
// creates, updates and deletes single vehicles and imports rows of a spreadsheet.
//
// Every operation but getDataFromApi does nothing unless the list is loaded, and shows the loading
// state while it runs, so two operations never overlap.
//
// The filter last asked for stays in force: the reloads after a create or an import apply it
// again, so the list keeps matching the chips the screen shows. getDataFromApi lists every vehicle.
//
// From C++: VehiclesCubit({.availabilitiesRepository = ..., ...}), then co_await the operations.
// From QML: VehiclesCubit {} finds the repositories in its window's tree (and loads at once when
// `loadOnStart`); the start... functions run an operation, and each change returns its own
// ChangeRequest, which the dialog that started it keeps and waits on.
class VehiclesCubit
    : public CubitBase,
      public Cubit<VehiclesCubit, VehiclesInitial, VehiclesLoading, VehiclesLoaded, VehiclesError>,
      public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The four lookup lists as {id, name} while loaded, else empty.
    Q_PROPERTY(QVariantList pools READ poolsForQml NOTIFY stateChanged)
    Q_PROPERTY(QVariantList vehicleTypes READ vehicleTypesForQml NOTIFY stateChanged)
    Q_PROPERTY(QVariantList generalStatuses READ generalStatusesForQml NOTIFY stateChanged)
    Q_PROPERTY(QVariantList availabilities READ availabilitiesForQml NOTIFY stateChanged)
    Q_PROPERTY(int vehicleCount READ vehicleCount NOTIFY stateChanged)
    // The user's text of the error while the state is VehiclesError.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // Whether the object made from QML starts its load once complete.
    Q_PROPERTY(bool loadOnStart MEMBER m_loadOnStart)

public:
    // All six are needed.
    struct Repositories {
        AvailabilitiesRepository *availabilitiesRepository = nullptr;
        GeneralStatusesRepository *generalStatusesRepository = nullptr;
        PoolsRepository *poolsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        VehicleTypesRepository *vehicleTypesRepository = nullptr;
        VehiclesRepository *vehiclesRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const
        {
            return availabilitiesRepository && generalStatusesRepository && poolsRepository && tenantsRepository &&
                   vehicleTypesRepository && vehiclesRepository;
        }
    };

    // What a create or update sends, besides the vehicle being edited.
    struct VehicleInput {
        Availability availability;
        QString displayName;
        GeneralStatus generalStatus;
        QString licencePlate;
        QString model;
        Pool pool;
        QString type;
        VehicleType vehicleType;
        QString vin;
    };

    // One spreadsheet row that was not created, counted from 0 in the rows given.
    struct SkippedRow {
        int row = 0;
        QString reason;
    };
    struct ImportResult {
        int created = 0;
        std::vector<SkippedRow> skipped;
    };

    using ChangeOutcome = holders::ChangeOutcome;

    explicit VehiclesCubit(QObject *parent = nullptr);
    explicit VehiclesCubit(Repositories repositories, QObject *parent = nullptr);

    QCoro::Task<> getDataFromApi();
    QCoro::Task<> filterVehiclesList(QString query);
    QCoro::Task<bool> createVehicle(VehicleInput input);
    QCoro::Task<bool> updateVehicle(VehicleInput input, Vehicle vehicle);
    QCoro::Task<> deleteVehicle(QString id);
    // Rows keyed by the import columns, holding the names of the pool, vehicle type, general
    // status and availability; each row is sent on its own, in order, then the list is reloaded.
    QCoro::Task<ImportResult> importVehicle(std::vector<json::Object> rows);

    // The same changes with the user's text of a failure.
    QCoro::Task<ChangeOutcome> create(VehicleInput input);
    QCoro::Task<ChangeOutcome> update(VehicleInput input, Vehicle vehicle);
    QCoro::Task<ChangeOutcome> remove(QString id);

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    // The query of the filter in force; none before the first filter and after getDataFromApi.
    const std::optional<QString> &filter() const { return m_filter; }

    QVariantList poolsForQml() const;
    QVariantList vehicleTypesForQml() const;
    QVariantList generalStatusesForQml() const;
    QVariantList availabilitiesForQml() const;
    int vehicleCount() const;
    QString errorText() const;

    // The loaded vehicle of that id as a map of its fields (texts, the ids, and the four lookup
    // records as {id, name}); empty when the loaded list has none.
    Q_INVOKABLE QVariantMap vehicleById(const QString &id) const;

    Q_INVOKABLE void startGetDataFromApi();
    Q_INVOKABLE void startFilterVehiclesList(const QString &query);
    // `fields`: displayName, licencePlate, vin, model, type (texts) and pool, vehicleType,
    // generalStatus, availability ({id, name}). Each returns a new request for that change, owned
    // by the caller.
    Q_INVOKABLE ChangeRequest *startCreateVehicle(const QVariantMap &fields);
    // The vehicle is the loaded one of `vehicleId`.
    Q_INVOKABLE ChangeRequest *startUpdateVehicle(const QString &vehicleId, const QVariantMap &fields);
    Q_INVOKABLE ChangeRequest *startDeleteVehicle(const QString &vehicleId);
    // rows: maps of texts as the spreadsheet import reads them. The request's skipped is a list of
    // {index, reason} over the rows.
    Q_INVOKABLE ChangeRequest *startImportVehicle(const QVariantList &rows);

    void classBegin() override {}
    void componentComplete() override;

private:
    // The tenant, the four lookups and the vehicles: those of the filter in force when there is one.
    QCoro::Task<> loadLists(const char *operation);
    // The load again, with the filter in force still applied.
    QCoro::Task<> reload();
    const Vehicle *loadedVehicle(const QString &id) const;
    static VehicleInput inputFromQml(const QVariantMap &fields);
    template <typename Record> QVariantList lookupForQml(std::vector<Record> VehiclesLoaded::*list) const;

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
    std::optional<QString> m_filter;
    bool m_loadOnStart = true;
};
