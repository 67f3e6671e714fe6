#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/holder_support/change_request.h"
#include "state/holder_support/qml_holder_support.h"
#include "state/vehicle_types_cubit/vehicle_types_state.h"

#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class RepositoryProvider;
class TenantsRepository;
class VehicleTypesRepository;

// The vehicle types of the working tenant: loads them, creates, renames and deletes types (each
// change reloads the list), and remembers the type last selected in the grid, on which the delete
// acts. Used from C++ and QML as PoolsCubit is.
class VehicleTypesCubit : public CubitBase,
                          public Cubit<VehicleTypesCubit, VehicleTypesInitial, VehicleTypesLoading,
                                       VehicleTypesLoaded, VehicleTypesError>,
                          public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded types as {id, name, tenantId}; empty in the other states.
    Q_PROPERTY(QVariantList vehicleTypes READ vehicleTypesForQml NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap selectedVehicleType READ selectedVehicleTypeForQml NOTIFY selectedVehicleTypeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    using ChangeOutcome = holders::ChangeOutcome;

    // Both are needed.
    struct Repositories {
        VehicleTypesRepository *vehicleTypesRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return vehicleTypesRepository && tenantsRepository; }
    };

    explicit VehicleTypesCubit(QObject *parent = nullptr);
    explicit VehicleTypesCubit(Repositories repositories, QObject *parent = nullptr);
    VehicleTypesCubit(VehicleTypesRepository &vehicleTypesRepository, TenantsRepository &tenantsRepository,
                      QObject *parent = nullptr)
        : VehicleTypesCubit(Repositories{&vehicleTypesRepository, &tenantsRepository}, parent)
    {
    }

    QCoro::Task<> getDataFromApi();
    QCoro::Task<bool> createVehicleType(QString name);
    QCoro::Task<bool> updateVehicleType(QString name, VehicleType vehicleType);
    // Deletes selectedVehicleType; nothing while it is still the initial type (id 0).
    QCoro::Task<> deleteVehicleType();
    bool selectVehicleType(const VehicleType &vehicleType);

    QCoro::Task<ChangeOutcome> create(QString name);
    QCoro::Task<ChangeOutcome> update(QString name, VehicleType vehicleType);
    QCoro::Task<ChangeOutcome> remove();

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    const VehicleType &selectedVehicleType() const { return m_selectedVehicleType; }

    QVariantList vehicleTypesForQml() const;
    QVariantMap selectedVehicleTypeForQml() const;
    QString errorText() const;

    Q_INVOKABLE void startGetDataFromApi();
    // Each returns a new request for that change, owned by the caller.
    Q_INVOKABLE ChangeRequest *startCreateVehicleType(const QString &name);
    Q_INVOKABLE ChangeRequest *startUpdateVehicleType(const QString &name, qint64 vehicleTypeId);
    Q_INVOKABLE ChangeRequest *startDeleteVehicleType();
    // Selects the loaded type of that id; false when the loaded list has none.
    Q_INVOKABLE bool selectVehicleTypeById(qint64 vehicleTypeId);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void selectedVehicleTypeChanged();

private:
    const VehicleType *loadedVehicleType(qint64 id) const;

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
    VehicleType m_selectedVehicleType;
};
