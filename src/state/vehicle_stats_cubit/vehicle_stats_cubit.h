#pragma once

#include "models/organisation.h"
#include "state/cubit.h"
#include "state/vehicle_stats_cubit/vehicle_stats_state.h"

#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class AvailabilitiesRepository;
class TenantsRepository;
class VehicleStatsRepository;
class RepositoryProvider;

// The vehicle statistics behind the planning chart's "Vehicle Stats" filter group.
class VehicleStatsCubit : public CubitBase,
                          public Cubit<VehicleStatsCubit, VehicleStatsInitial, VehicleStatsLoading,
                                       VehicleStatsLoaded, VehicleStatsError>,
                          public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The phase of the state, which the views compare; `phase` is its text ("initial", "loading",
    // "loaded" or "error"), as the logs and tests read it.
    Q_PROPERTY(CubitBase::Phase status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    // The loaded rows as {availability, generalStatus, count}; empty in the other states.
    Q_PROPERTY(QVariantList vehicleStats READ vehicleStatsForQml NOTIFY stateChanged)
    // One {label, value} per distinct availability of the statistics: the name, and the id of the
    // availability of that name (rows whose name no availability has are left out).
    Q_PROPERTY(QVariantList availabilityChoices READ availabilityChoices NOTIFY stateChanged)

public:
    // All are needed.
    struct Repositories {
        VehicleStatsRepository *vehicleStatsRepository = nullptr;
        TenantsRepository *tenantsRepository = nullptr;
        AvailabilitiesRepository *availabilitiesRepository = nullptr;
        static Repositories from(RepositoryProvider &tree);
        bool complete() const { return vehicleStatsRepository && tenantsRepository && availabilitiesRepository; }
    };

    explicit VehicleStatsCubit(Repositories repositories, QObject *parent = nullptr);
    VehicleStatsCubit(VehicleStatsRepository &vehicleStatsRepository, TenantsRepository &tenantsRepository,
                      AvailabilitiesRepository &availabilitiesRepository, QObject *parent = nullptr)
        : VehicleStatsCubit(Repositories{&vehicleStatsRepository, &tenantsRepository, &availabilitiesRepository},
                            parent)
    {
    }
    // From QML: VehicleStatsCubit {} finds the repositories in its window's tree and loads at once.
    explicit VehicleStatsCubit(QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    Q_INVOKABLE void startGetDataFromApi() { getDataFromApi(); }
    QVariantList availabilityChoices() const;

    QCoro::Task<> getDataFromApi();

    const std::optional<Tenant> &tenant() const { return m_tenant; }
    QVariantList vehicleStatsForQml() const;

private:
    friend Cubit;
    // Failed loads are printed on the console.
    void loadFailed(std::exception_ptr error);

    Repositories m_repositories;
    std::optional<Tenant> m_tenant;
};
